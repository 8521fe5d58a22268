#include "qt/windows/Window.h"

#include <algorithm>
#include <cctype>

namespace vardel::qt {

WindowTable& WindowTable::Instance() {
    static WindowTable table;
    return table;
}

std::shared_ptr<Window> WindowTable::Add(std::shared_ptr<Window> window) {
    const auto key = m_next;
    m_next += 2; // even numbers: a handle is never mistaken for a small integer id
    window->handle = reinterpret_cast<HWND>(key);
    m_windows.emplace(key, window);
    return window;
}

std::shared_ptr<Window> WindowTable::Find(HWND hWnd) const {
    auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hWnd));
    return it == m_windows.end() ? nullptr : it->second;
}

void WindowTable::Remove(HWND hWnd) {
    m_windows.erase(reinterpret_cast<std::uintptr_t>(hWnd));
}

std::vector<HWND> WindowTable::ChildrenOf(HWND parent) const {
    std::vector<HWND> out;
    for (const auto& [key, w] : m_windows)
        if (w->IsChild() && w->parent == parent)
            out.push_back(w->handle);
    return out; // the map is ordered by handle, that is by creation
}

std::vector<HWND> WindowTable::OwnedBy(HWND owner) const {
    std::vector<HWND> out;
    for (const auto& [key, w] : m_windows)
        if (w->IsTopLevel() && w->owner == owner)
            out.push_back(w->handle);
    return out;
}

std::vector<HWND> WindowTable::All() const {
    std::vector<HWND> out;
    for (const auto& [key, w] : m_windows)
        out.push_back(w->handle);
    return out;
}

namespace {
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::AddSystem(const char* name, WNDPROC proc, PeerKind peer, int windowExtra) {
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->proc = proc;
    cls->peer = peer;
    cls->system = true;
    cls->windowExtra = windowExtra;
    cls->style = CS_GLOBALCLASS;
    m_classes.push_back(std::move(cls));
}

const WindowClass* ClassRegistry::Find(std::string_view name) const {
    for (const auto& cls : m_classes)
        if (SameName(cls->name, name))
            return cls.get();
    return nullptr;
}

bool ClassRegistry::Add(WindowClass cls) {
    if (Find(cls.name))
        return false;
    m_classes.push_back(std::make_unique<WindowClass>(std::move(cls)));
    return true;
}

bool ClassRegistry::Remove(std::string_view name, HINSTANCE instance) {
    auto it = std::find_if(m_classes.begin(), m_classes.end(), [&](const auto& cls) {
        return !cls->system && SameName(cls->name, name) &&
               (cls->instance == instance || instance == nullptr);
    });
    if (it == m_classes.end())
        return false;
    m_classes.erase(it);
    return true;
}

namespace {
std::vector<WindowDestroyedHook>& DestroyedHooks() {
    static std::vector<WindowDestroyedHook> hooks;
    return hooks;
}
} // namespace

void AddWindowDestroyedHook(WindowDestroyedHook hook) {
    DestroyedHooks().push_back(hook);
}

void NotifyWindowDestroyed(HWND hWnd) {
    for (const WindowDestroyedHook hook : DestroyedHooks())
        hook(hWnd);
}

Window* WindowOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("vardel_hwnd");
        if (v.isValid())
            if (Window* win = WindowTable::Instance().Get(reinterpret_cast<HWND>(v.toULongLong())))
                return win;
        // A window of Qt's own (a file dialog, a pop-up menu) belongs to no window of ours,
        // even when its Qt parent is one of ours.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

void BindWidget(QWidget* widget, HWND hWnd) {
    widget->setProperty("vardel_hwnd",
                        QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(hWnd)));
}

} // namespace vardel::qt
