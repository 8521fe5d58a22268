// Internal to the platform: the file dialogs' list as a Chinese desktop shows it. Qt gives the
// size, type and date of each file in the process's locale (and a type of its own guessing);
// these columns and their names are given in Chinese whatever that locale is.
#pragma once

#include <QIdentityProxyModel>

namespace vardel::qt {

class FileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Columns of the file system model: name, size, type, date modified.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

} // namespace vardel::qt
