// The Open and Save As dialogs over Qt's file dialog (Qt's own widgets, so it looks and behaves the
// same everywhere, offscreen included).
#include "qt/dialogs/FileColumns.h"
#include "qt/dialogs/FileDialogRegistry.h"
#include "qt/dialogs/MessageBoxRegistry.h"
#include "qt/session/Application.h"
#include "qt/windows/Window.h"
#include "winapi/CommDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>

namespace vardel::qt {

std::vector<QFileDialog*>& OpenFileDialogs() {
    static std::vector<QFileDialog*> dialogs;
    return dialogs;
}

} // namespace vardel::qt

using namespace vardel::qt;

namespace {
DWORD g_lastError = 0;

// "Text\0*.txt;*.nc\0\0" as Qt's filter list.
QStringList FiltersOf(LPCSTR filter) {
    QStringList out;
    while (filter && *filter) {
        const QString name = QString::fromUtf8(filter);
        filter += std::strlen(filter) + 1;
        if (!*filter)
            break;
        const QString patterns = QString::fromUtf8(filter).replace(';', ' ');
        filter += std::strlen(filter) + 1;
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out;
}
} // namespace

DWORD CommDlgExtendedError() {
    return g_lastError;
}

namespace {

enum class Purpose { Open, Save };

// Shows the dialog once; the chosen full path, or an empty string when it was cancelled.
QString AskOnce(OPENFILENAMEA* ofn, Purpose purpose, const QString& initial) {
    Window* owner = WindowTable::Instance().Get(ofn->hwndOwner);
    QFileDialog dialog(owner ? owner->widget.data() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileColumns(&dialog));
    // The program asks before replacing a file itself, in the desktop's own message box.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(purpose == Purpose::Save ? QFileDialog::AcceptSave
                                                  : QFileDialog::AcceptOpen);
    // Any name may be typed: the program decides what a missing file means.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString defaultTitle =
        purpose == Purpose::Save ? QStringLiteral("另存为") : QStringLiteral("打开");
    dialog.setWindowTitle(ofn->lpstrTitle ? QString::fromUtf8(ofn->lpstrTitle) : defaultTitle);
    const QStringList filters = FiltersOf(ofn->lpstrFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (ofn->lpstrDefExt)
        dialog.setDefaultSuffix(QString::fromUtf8(ofn->lpstrDefExt));
    dialog.setDirectory(ofn->lpstrInitialDir ? QString::fromUtf8(ofn->lpstrInitialDir)
                                             : QDir::currentPath());
    if (!initial.isEmpty())
        dialog.selectFile(initial);
    if (!(ofn->Flags & OFN_ENABLESIZING) && (ofn->Flags & OFN_ENABLEHOOK)) {
        dialog.setSizeGripEnabled(false);
        dialog.setFixedSize(dialog.sizeHint());
    }
    OpenFileDialogs().push_back(&dialog);
    const int result = dialog.exec();
    std::erase(OpenFileDialogs(), &dialog);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::cleanPath(dialog.selectedFiles().front());
}

// Whether the user lets the file at path be replaced (asked only when something is there).
bool MayReplace(HWND owner, const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    const QByteArray text =
        QStringLiteral("%1 已存在。\n要替换它吗?").arg(QFileInfo(path).fileName()).toUtf8();
    const QByteArray caption = QStringLiteral("确认另存为").toUtf8();
    return ShowMessageBox(owner, text.constData(), caption.constData(),
                          MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, Purpose purpose) {
    g_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    EnsureApplication();
    Window* owner = WindowTable::Instance().Get(ofn->hwndOwner);
    const bool disableOwner = owner && IsWindowEnabled(ofn->hwndOwner);
    const HWND focus = GetFocus();
    if (disableOwner)
        EnableWindow(ofn->hwndOwner, FALSE);
    QString chosen = ofn->lpstrFile[0] ? QString::fromUtf8(ofn->lpstrFile) : QString();
    for (;;) {
        chosen = AskOnce(ofn, purpose, chosen);
        // A save over an existing file asks first; No shows the dialog again.
        if (chosen.isEmpty() || purpose != Purpose::Save || !(ofn->Flags & OFN_OVERWRITEPROMPT) ||
            MayReplace(ofn->hwndOwner, chosen))
            break;
    }
    if (disableOwner && IsWindow(ofn->hwndOwner))
        EnableWindow(ofn->hwndOwner, TRUE);
    // The owner is the active window again, with the focus in the control that had it.
    if (ofn->hwndOwner && IsWindow(ofn->hwndOwner))
        SetActiveWindow(ofn->hwndOwner);
    if (focus && IsWindow(focus))
        SetFocus(focus);

    if (chosen.isEmpty())
        return FALSE;
    const QByteArray path = chosen.toUtf8();
    if (static_cast<DWORD>(path.size()) >= ofn->nMaxFile) {
        // The path does not fit: the dialog fails rather than hand out a cut name.
        g_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    const int slash = path.lastIndexOf('/');
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    const int dot = path.lastIndexOf('.');
    ofn->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : path.size());
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    return RunFileDialog(ofn, Purpose::Open);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    return RunFileDialog(ofn, Purpose::Save);
}
