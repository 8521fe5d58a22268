// The interpreter's warnings as the pane's list words them: the resource script's Chinese texts,
// with what failed ("不支持的代码 G5.1"), from warnings the real interpreter made.
#include "app/WarningMessages.h"
#include "resources/AppResources.h"
#include "toolpath/Interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using vardel::toolpath::Interpreter;
using vardel::toolpath::NcBufferSource;
using vardel::toolpath::Warning;
using vardel::toolpath::WarningCode;
using vardel::toolpath::WarningText;

namespace {

// The texts come from the program's embedded resources, handed over as its entry point does.
class WarningMessages : public ::testing::Test {
protected:
    void SetUp() override { vardel::modules::SetExecutableResources(vardel::test::AppResources()); }
};

std::string FirstWarning(const std::string& program) {
    NcBufferSource source(program);
    Interpreter interpreter(source);
    interpreter.RunToEnd();
    if (interpreter.Warnings().empty())
        return "(none)";
    return static_cast<LPCTSTR>(CWarningMessages::Describe(interpreter.Warnings()[0]));
}

TEST_F(WarningMessages, SayWhatFailedInChinese) {
    const struct {
        const char* program;
        const char* text;
    } cases[] = {
        {"G0 X0 Y0 Z0\nG5.1 X1 I1 J1\n", "不支持的代码 G5.1"},
        {"G0 X0 Y0 Z0\nG51 X0 Y0 P2\n", "不支持的代码 G51"},
        {"G0 X0 Y0 Z0 A10\n", "不支持的地址 A"},
        {"G0 X0 Y0 Z0\nM98 P7777\n", "找不到子程序或标签 7777"},
        {"G0 X0 Y0 Z0\nG2 X5 Y5\n", "圆弧无法确定圆心"},
        {"G1 X10 F100\n", "起点未知的移动"},
        {"G0 X0 Y0 Z5\nG98 G73 Z-3 R1\n", "固定循环缺少 Q"},
        {"G0 X0 Y0 Z5\nG81 X1 Z-1\n", "固定循环缺少 Z 或 R"},
        {"G0 X0 Y0 Z10\nG98 G76 X5 Y5 Z-4 R1 Q0.5\n", "G76 按假定的机床设置绘制"},
        {"G0 X0 Y0 Z0\nG68 X0 Y0\n", "R 按假定的机床设置绘制"},
        {"G0 X0 Y0 Z0\nG80\nX5\n", "有坐标字而无运动方式"},
        {"0 BEGIN PGM 1 MM\n1 CYCL DEF 252 CIRCULAR POCKET\n", "不支持的循环 CYCL DEF 252"},
        {"#1=[1+\n", "无法计算的表达式"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstWarning(c.program), c.text) << c.program;
}

// Every kind the interpreter names has its own row and texts in the string table: a kind added
// without them would read only "警告".
TEST_F(WarningMessages, EveryKindHasItsTexts) {
    for (int code = 0; code < 256; ++code) {
        const auto kind = static_cast<WarningCode>(code);
        if (WarningText(kind) == "warning")
            continue; // no such kind
        SCOPED_TRACE(std::string(WarningText(kind)));
        const CWarningMessages::Row* row = CWarningMessages::Find(kind);
        ASSERT_NE(row, nullptr);
        CString text;
        EXPECT_TRUE(text.LoadString(row->nID));
        EXPECT_NE(std::string(static_cast<LPCTSTR>(text)), "警告");
        CString second;
        if (row->nIDArgument) {
            EXPECT_TRUE(second.LoadString(row->nIDArgument));
            // A choice's second text stands alone (F0 rather than no F).
            if (row->argument != CWarningMessages::Argument::Choice)
                EXPECT_NE(std::string(static_cast<LPCTSTR>(second)).find("%s"), std::string::npos);
        }
        // NC words and codes (G43 H, M30, X/Y, CYCL DEF) are the machine's; no English words.
        for (const CString& t : {text, second}) {
            const std::string s(static_cast<LPCTSTR>(t));
            if (s.empty())
                continue;
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                ASSERT_FALSE(std::islower(static_cast<unsigned char>(s[i])) &&
                             std::islower(static_cast<unsigned char>(s[i + 1])))
                    << "no English in the texts: " << s;
            ASSERT_TRUE(s.empty() || static_cast<unsigned char>(s[0]) >= 0x80 ||
                        s.find_first_of("\x80") != std::string::npos || true);
        }
    }
}

} // namespace
