// Counts how deeply a call is nested in itself (a window procedure re-entered from inside one of
// its messages, a notification that provokes another): one level for the guard's lifetime, given
// back on every way out, an exception included.
#pragma once

namespace vardel::editor {

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace vardel::editor
