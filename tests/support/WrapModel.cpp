#include "support/WrapModel.h"

namespace vardel::test {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

std::vector<int> WrapModelRows(std::string_view line, int capacity) {
    std::vector<int> starts{0};
    const int n = static_cast<int>(line.size());
    int start = 0;
    while (n - start > capacity) {
        int end = start + capacity;
        if (IsBlank(line[static_cast<std::size_t>(end)])) {
            while (end < n && IsBlank(line[static_cast<std::size_t>(end)]))
                ++end;
        } else {
            int word = end;
            while (word > start && !IsBlank(line[static_cast<std::size_t>(word - 1)]))
                --word;
            if (word > start)
                end = word;
        }
        if (end >= n)
            break;
        starts.push_back(end);
        start = end;
    }
    return starts;
}

} // namespace vardel::test
