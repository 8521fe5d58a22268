// The Open dialog over Qt's file dialog (Qt's own widgets, so it looks and behaves the same
// everywhere, offscreen included).
#include "qt/FileDialogRegistry.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"
#include "winapi/CommDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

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

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    g_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    EnsureApplication();
    Window* owner = WindowTable::Instance().Get(ofn->hwndOwner);
    QFileDialog dialog(owner ? owner->widget.data() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed: the program decides what a missing file means.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(ofn->lpstrTitle ? QString::fromUtf8(ofn->lpstrTitle)
                                          : QStringLiteral("Open"));
    const QStringList filters = FiltersOf(ofn->lpstrFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (ofn->lpstrDefExt)
        dialog.setDefaultSuffix(QString::fromUtf8(ofn->lpstrDefExt));
    dialog.setDirectory(ofn->lpstrInitialDir ? QString::fromUtf8(ofn->lpstrInitialDir)
                                             : QDir::currentPath());
    if (ofn->lpstrFile[0])
        dialog.selectFile(QString::fromUtf8(ofn->lpstrFile));
    if (!(ofn->Flags & OFN_ENABLESIZING) && (ofn->Flags & OFN_ENABLEHOOK)) {
        dialog.setSizeGripEnabled(false);
        dialog.setFixedSize(dialog.sizeHint());
    }

    const bool disableOwner = owner && IsWindowEnabled(ofn->hwndOwner);
    const HWND focus = GetFocus();
    if (disableOwner)
        EnableWindow(ofn->hwndOwner, FALSE);
    OpenFileDialogs().push_back(&dialog);
    const int result = dialog.exec();
    std::erase(OpenFileDialogs(), &dialog);
    if (disableOwner && IsWindow(ofn->hwndOwner))
        EnableWindow(ofn->hwndOwner, TRUE);
    // The owner is the active window again, with the focus in the control that had it.
    if (ofn->hwndOwner && IsWindow(ofn->hwndOwner))
        SetActiveWindow(ofn->hwndOwner);
    if (focus && IsWindow(focus))
        SetFocus(focus);

    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    const QByteArray path = QDir::cleanPath(dialog.selectedFiles().front()).toUtf8();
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
