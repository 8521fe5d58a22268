#include "qt/dialogs/DialogLayout.h"

#include "winapi/Resources.h"

namespace vardel::qt {

bool ParseDialogLayout(const void* tmpl, DialogLayout& out) {
    auto parsed = vardel::resources::DialogTemplateAt(tmpl);
    if (!parsed)
        return false;
    const auto& t = *parsed;
    out = DialogLayout{};
    out.style = t.style;
    out.exStyle = t.exStyle;
    out.x = t.x;
    out.y = t.y;
    out.cx = t.cx;
    out.cy = t.cy;
    if (t.menu.isOrdinal)
        out.menuId = t.menu.ordinal;
    else
        out.menuName = t.menu.text;
    if (!t.windowClass.isOrdinal)
        out.className = t.windowClass.text;
    out.title = t.title;
    out.pointSize = t.pointSize;
    out.weight = t.weight;
    out.italic = t.italic;
    out.face = t.typeface;
    for (const auto& item : t.items) {
        DialogItemLayout form;
        form.style = item.style;
        form.exStyle = item.exStyle;
        form.x = item.x;
        form.y = item.y;
        form.cx = item.cx;
        form.cy = item.cy;
        form.id = static_cast<DWORD>(item.id);
        form.className = item.ClassName();
        if (item.title.isOrdinal)
            form.iconId = item.title.ordinal;
        else
            form.text = item.title.text;
        out.items.push_back(std::move(form));
    }
    return true;
}

} // namespace vardel::qt
