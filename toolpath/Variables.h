// The macro variables of a running program: numbered (locals to each macro call level, the rest
// global) and named (#<name> local to a subroutine call, #<_name> global). The dialect's rules
// decide the rest: Fanuc macro B has locals #1..#33 and a variable never set is vacant, read as
// NaN (Expression treats it as 0 in arithmetic, #0 is always vacant); LinuxCNC has locals
// #1..#30, and a parameter never set reads 0.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vardel::toolpath {

enum class ParameterRules : std::uint8_t { Fanuc, LinuxCnc };

class Variables {
public:
    static constexpr int kLocals = 33; // the most locals a dialect has
    static constexpr double kVacant = std::numeric_limits<double>::quiet_NaN();

    Variables() { m_frames.emplace_back(); }
    // Set before the first variable is: the locals' range changes with it.
    void SetRules(ParameterRules rules) { m_rules = rules; }
    ParameterRules Rules() const { return m_rules; }
    double Get(int number) const;
    // False when the number cannot be written (negative, #0, beyond the table).
    bool Set(int number, double value);
    double GetNamed(std::string_view name) const;
    void SetNamed(std::string_view name, double value);
    // A macro or subroutine call level: its own locals, all vacant.
    void PushFrame() { m_frames.emplace_back(); }
    void PopFrame() {
        if (m_frames.size() > 1)
            m_frames.pop_back();
    }
    std::size_t Depth() const { return m_frames.size(); }

private:
    struct Frame {
        Frame() { locals.fill(kVacant); }
        std::array<double, kLocals + 1> locals;
        std::map<std::string, double, std::less<>> named;
    };
    int Locals() const { return m_rules == ParameterRules::LinuxCnc ? 30 : kLocals; }
    double Unset() const { return m_rules == ParameterRules::LinuxCnc ? 0.0 : kVacant; }

    std::vector<Frame> m_frames;
    std::unordered_map<int, double> m_globals;
    std::map<std::string, double, std::less<>> m_globalNamed;
    ParameterRules m_rules = ParameterRules::Fanuc;
};

} // namespace vardel::toolpath
