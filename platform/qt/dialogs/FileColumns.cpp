#include "qt/dialogs/FileColumns.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace vardel::qt {
namespace {

const QLocale& Chinese() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// The type of a file as the desktop names one it has no program for: "NC 文件".
QString TypeOf(const QFileInfo& info) {
    if (info.isDir())
        return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("文件")
                            : QStringLiteral("%1 文件").arg(suffix.toUpper());
}

// A file's size as the desktop's list gives it: whole kilobytes, rounded up ("1,024 KB").
QString SizeOf(qint64 bytes) {
    return QStringLiteral("%1 KB").arg(Chinese().toString((bytes + 1023) / 1024));
}

} // namespace

QVariant FileColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() == 0 || !files)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case 1:
        return info.isDir() ? QString() : SizeOf(info.size());
    case 2:
        return TypeOf(info);
    case 3:
        return Chinese().toString(info.lastModified(), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant FileColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        static const char* const kNames[] = {"名称", "大小", "类型", "修改日期"};
        if (section >= 0 && section < 4)
            return QString::fromUtf8(kNames[section]);
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace vardel::qt
