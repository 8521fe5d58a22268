#include "winapi/FileObject.h"

#include <mutex>
#include <unordered_set>

namespace vardel::files::detail {

namespace {

std::mutex g_handlesMutex;
std::unordered_set<FileObject*> g_handles;

} // namespace

FileObject* Lookup(HANDLE handle) {
    auto* object = static_cast<FileObject*>(handle);
    std::lock_guard lock(g_handlesMutex);
    return g_handles.count(object) ? object : nullptr;
}

HANDLE Register(FileObject* object) {
    std::lock_guard lock(g_handlesMutex);
    g_handles.insert(object);
    return object;
}

FileObject* Unregister(HANDLE handle) {
    auto* object = static_cast<FileObject*>(handle);
    std::lock_guard lock(g_handlesMutex);
    return g_handles.erase(object) ? object : nullptr;
}

// Whole-file write permission bits: none set is the read-only attribute.
bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace vardel::files::detail
