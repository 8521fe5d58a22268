// Dialog box templates: DLGTEMPLATEEX and DLGTEMPLATE into plain structs.
#include "winapi/DialogTemplate.h"
#include "winapi/ResourceReader.h"

namespace vardel::resources {

namespace {

constexpr std::uint32_t kDsSetFont = 0x40;

std::string Numbered(const char* what, std::size_t i) {
    return what + std::to_string(i);
}

Parsed<DialogItem> ReadItem(ResourceReader& r, bool extended, std::size_t index) {
    const std::string where = Numbered("dialog item ", index);
    DialogItem item;
    r.Align(4);
    if (extended) {
        item.helpId = r.U32();
        item.exStyle = r.U32();
        item.style = r.U32();
    } else {
        item.style = r.U32();
        item.exStyle = r.U32();
    }
    item.x = r.I16();
    item.y = r.I16();
    item.cx = r.I16();
    item.cy = r.I16();
    item.id = extended ? r.I32() : r.I16();
    if (!r)
        return r.Truncated(where);
    item.windowClass = r.SzOrOrd();
    if (!r)
        return r.Truncated(where + " class");
    item.title = r.SzOrOrd();
    if (!r)
        return r.Truncated(where + " title");
    // The count gives the bytes that follow it, in both forms.
    const std::uint16_t extra = r.U16();
    const Bytes data = r.Take(extra);
    if (!r)
        return r.Truncated(where + " creation data");
    item.creationData.assign(data.begin(), data.end());
    return item;
}

} // namespace

std::string DialogItem::ClassName() const {
    if (!windowClass.isOrdinal)
        return windowClass.text;
    switch (windowClass.ordinal) {
    case kClassButton:
        return "Button";
    case kClassEdit:
        return "Edit";
    case kClassStatic:
        return "Static";
    case kClassListBox:
        return "ListBox";
    case kClassScrollBar:
        return "ScrollBar";
    case kClassComboBox:
        return "ComboBox";
    default:
        return {};
    }
}

Parsed<DialogTemplate> ParseDialogTemplate(Bytes data) {
    DialogTemplate dlg;
    ResourceReader r(data);
    {
        ResourceReader peek(data);
        const std::uint16_t version = peek.U16();
        const std::uint16_t signature = peek.U16();
        dlg.extended = peek && signature == 0xFFFF;
        if (dlg.extended && version != 1)
            return ParseError{"extended dialog template: unknown version " +
                              std::to_string(version)};
    }
    if (dlg.extended) {
        dlg.version = r.U16();
        r.Skip(2); // signature
        dlg.helpId = r.U32();
        dlg.exStyle = r.U32();
        dlg.style = r.U32();
    } else {
        dlg.style = r.U32();
        dlg.exStyle = r.U32();
    }
    const std::uint16_t count = r.U16();
    dlg.x = r.I16();
    dlg.y = r.I16();
    dlg.cx = r.I16();
    dlg.cy = r.I16();
    if (!r)
        return r.Truncated("dialog header");
    dlg.menu = r.SzOrOrd();
    if (!r)
        return r.Truncated("dialog menu");
    dlg.windowClass = r.SzOrOrd();
    if (!r)
        return r.Truncated("dialog class");
    dlg.title = Utf8FromUtf16(r.String16());
    if (!r)
        return r.Truncated("dialog title");

    if (dlg.style & kDsSetFont) {
        dlg.hasFont = true;
        dlg.pointSize = r.U16();
        if (dlg.extended) {
            dlg.weight = r.U16();
            dlg.italic = r.U8() != 0;
            dlg.charset = r.U8();
        }
        dlg.typeface = Utf8FromUtf16(r.String16());
        if (!r)
            return r.Truncated("dialog font");
    }

    for (std::size_t i = 0; i < count; ++i) {
        auto item = ReadItem(r, dlg.extended, i);
        if (!item)
            return ParseError{item.error()};
        dlg.items.push_back(std::move(*item));
    }
    return dlg;
}

} // namespace vardel::resources
