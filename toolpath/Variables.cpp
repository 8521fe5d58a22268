#include "toolpath/Variables.h"

#include <algorithm>
#include <cctype>

namespace vardel::toolpath {

namespace {
constexpr int kHighest = 99999;
std::string Lower(std::string_view name) {
    std::string s;
    for (char c : name)
        if (c != ' ' && c != '\t')
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

double Variables::Get(int number) const {
    if (number >= 1 && number <= Locals()) {
        const double v = m_frames.back().locals[number];
        return v != v ? Unset() : v;
    }
    auto it = m_globals.find(number);
    return it == m_globals.end() ? Unset() : it->second;
}

bool Variables::Set(int number, double value) {
    if (number < 1 || number > kHighest)
        return false;
    if (number <= Locals())
        m_frames.back().locals[number] = value;
    else
        m_globals[number] = value;
    return true;
}

double Variables::GetNamed(std::string_view name) const {
    const std::string key = Lower(name);
    const auto& map = !key.empty() && key[0] == '_' ? m_globalNamed : m_frames.back().named;
    auto it = map.find(key);
    return it == map.end() ? Unset() : it->second;
}

void Variables::SetNamed(std::string_view name, double value) {
    std::string key = Lower(name);
    auto& map = !key.empty() && key[0] == '_' ? m_globalNamed : m_frames.back().named;
    map[std::move(key)] = value;
}

} // namespace vardel::toolpath
