#include "qt/DialogSpec.h"

#include "winapi/Resources.h"

namespace vardel::qt {

bool ParseDialogSpec(const void* tmpl, DialogSpec& out) {
    auto parsed = vardel::resources::DialogTemplateAt(tmpl);
    if (!parsed)
        return false;
    const auto& t = *parsed;
    out = DialogSpec{};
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
        DialogItemSpec spec;
        spec.style = item.style;
        spec.exStyle = item.exStyle;
        spec.x = item.x;
        spec.y = item.y;
        spec.cx = item.cx;
        spec.cy = item.cy;
        spec.id = static_cast<DWORD>(item.id);
        spec.className = item.ClassName();
        if (item.title.isOrdinal)
            spec.iconId = item.title.ordinal;
        else
            spec.text = item.title.text;
        out.items.push_back(std::move(spec));
    }
    return true;
}

} // namespace vardel::qt
