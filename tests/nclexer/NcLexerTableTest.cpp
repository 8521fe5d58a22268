// Lines of NC programs with the styles each byte should get, in the notation of
// StyleNotation.h: the line, and below it one code per byte.
#include "StyleNotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardel::lex::testing {
namespace {

struct Row {
    std::string line;
    std::string styles;
};

void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        if (row.line.size() != row.styles.size()) {
            ADD_FAILURE() << "table row of the wrong length: " << row.line;
            continue;
        }
        EXPECT_EQ(StyleOf(row.line), row.styles) << "line: " << row.line;
    }
}

// Each line with its styles below it, byte under byte.
// clang-format off
TEST(NcLexerTable, AddressWords) {
    ExpectRows({
        {"G01 X10.5 Y-0.25 Z.5 F1200. S8000 M03",
         "GGG Xxxxx Xxxxxx Xxx FFFFFF SSSSS MMM"},
        {"G43.4 H1 G64.1 P0.01 Q-.5 L3 E0.2",
         "GGGGG DD GGGGG PPPPP PPPP PP PPPP"},
        {"N10 G2 A90. B-45 C0 U1 V2 W3 I-.5 J0 K0 R2.5",
         "NNN GG Xxxx Xxxx Xx Xx Xx Xx IIII II II RRRR"},
        {"T0101 D21 H1 O1234 (MAIN)",
         "TTTTT DDD DD OOOOO cccccc"},
        // spaces between letter and value, lower case, a sign after the space
        {"g 01 x-.5 y +2. Y -0.25",
         "G GG Xxxx X xxx X xxxxx"},
        // a compact block without blanks
        {"N0001G00G90X0Y0Z-1.F100.",
         "NNNNNGGGGGGXxXxXxxxFFFFF"},
        // Siemens: "=" between address and value, the EX exponent
        {"X=10 G3 Z30.4EX-4 M=QU(10)",
         "Xoxx GG Xxxxxxxxx Mokkoooo"},
    });
}

TEST(NcLexerTable, CommentsAndBlockMarks) {
    ExpectRows({
        // a comment ends at its first ")"; M codes inside it are comment
        {"T1 M6 (TOOL CHANGE M03 M08) M3",
         "TT MM ccccccccccccccccccccc MM"},
        {"G1 X10 ; move M3 (not a comment start)",
         "GG Xxx ccccccccccccccccccccccccccccccc"},
        {"(a)b)",
         "cccX?"},
        {"(unclosed comment M03",
         "!!!!!!!!!!!!!!!!!!!!!"},
        {"G0 X1 (unclosed",
         "GG Xx !!!!!!!!!"},
        {"%",
         "%"},
        {"% O1234 (x",
         "%%%%%%%%%%"},
        {"/N20 M01",
         "%NNN MMM"},
        {"/2 G1 X5",
         "%% GG Xx"},
        {":0100",
         "OOOOO"},
        {"O7997A(NAME)",
         "OOOOOOcccccc"},
        // a comment in the Chinese code page: trail bytes never end it
        {"G0 (\xB5\xB6\xBE\xDF\x81\x30\x81\x30)",
         "GG cccccccccc"},
        {"\xEF\xBB\xBF% a byte order mark",
         "   %%%%%%%%%%%%%%%%%%%"},
        {"(\xE6\x96\x87\xE4\xBB\xB6)",
         "cccccccc"},
    });
}

TEST(NcLexerTable, MacroVariablesAndExpressions) {
    ExpectRows({
        {"#100=#101+1",
         "vvvvovvvvoo"},
        {"#<_x> = [#<_x> * 2 + SIN[30]]",
         "vvvvv o ovvvvv o o o kkkooooo"},
        {"#[#1+100]=##2",
         "vovvoooooovvv"},
        {"g0 x#1 y[#2 + [#5 / 2]]",
         "GG Xvv Xovv o ovv o ooo"},
        {"#1=ATAN[#2]/[#3] (angle)",
         "vvokkkkovvooovvo ccccccc"},
        {"#3=ROUND[#1 MOD 2] AND #4 XOR #5",
         "vvokkkkkovv kkk oo kkk vv kkk vv"},
        // the keyword ends at the digits; "O2" is no program number
        {"IF[#1005EQ0]GOTO0003",
         "kkovvvvvkkookkkkOOOO"},
        {"WHILE[#1LT10]DO2",
         "kkkkkovvkkoookkk"},
        {"END2",
         "kkkk"},
        {"IF[#118EQ#116]AND[#119EQ#117]GOTO10(2-pt cutoff)",
         "kkovvvvkkvvvvokkkovvvvkkvvvvokkkkOOccccccccccccc"},
        {"#501=107(Cutting condition)",
         "vvvvooooccccccccccccccccccc"},
        {"o100 sub",
         "OOOO kkk"},
        {"o<probe_x> call [1] [#<_depth>]",
         "OOOOOOOOOO kkkk ooo ovvvvvvvvvo"},
        {"o<f> if [[#1] EQ 0]",
         "OOOO kk oovvo kk oo"},
        {"o101 endwhile",
         "OOOO kkkkkkkk"},
    });
}

TEST(NcLexerTable, StructuredDialect) {
    ExpectRows({
        {"R1=10 R2=R1*2",
         "vvooo vvovvoo"},
        {"G3 X=R1 Y10 CR=5",
         "GG Xovv Xxx vvoo"},
        {"GOTOF MARKE1",
         "kkkkk OOOOOO"},
        {"MARKE1: G0 X0",
         "OOOOOOO GG Xx"},
        {"N10 LOOP_A: M0",
         "NNN OOOOOOO MM"},
        {"MCALL CYCLE81(10,0,2,-5,,1)",
         "kkkkk kkkkkkkoooooooooooooo"},
        {"N10 IF _VAR==0 GOTOB _LOOP",
         "NNN kk vvvvooo kkkkk OOOOO"},
        {"MSG(\"TOOL CHANGE ; (\")",
         "kkkossssssssssssssssso"},
        {"$P_UIFR[1]=CTRANS(X,-37.8):CROT(Z,0)",
         "vvvvvvvooookkkkkkoXooooooookkkkoXooo"},
        {"_RESULT = (2340 DIV 10) MOD 5 + R4",
         "vvvvvvv o ooooo kkk ooo kkk o o vv"},
        {"DEF INT VAR=0, VAR2[10] = 20",
         "kkk kkk vvvooo vvvvoooo o oo"},
        {"N10 G505 _VAR=10EX3 AX1=ABS(10)",
         "NNN GGGG vvvvoooooo vvvokkkoooo"},
        {"N20 WHENEVER $A_IN[1] DO OVR=0",
         "NNN kkkkkkkk vvvvvooo kk vvvoo"},
    });
}

TEST(NcLexerTable, ConversationalDialect) {
    ExpectRows({
        {"2 BEGIN PGM 11 MM",
         "N kkkkk kkk OO kk"},
        {"BEGIN PGM 0TREF MM",
         "kkkkk kkk OOOOO kk"},
        {"TOOL CALL 1 Z S5000",
         "kkkk kkkk T X SSSSS"},
        {"TOOL DEF 114 L+1.000 R+0.000",
         "kkkk kkk TTT PPPPPPP RRRRRRR"},
        {"L X+10 Y-5 R0 FMAX M3",
         "P Xxxx Xxx RR kkkk MM"},
        {"APPR CT X+0 Y+0 CCA90 R+5 RL F100",
         "kkkk .. Xxx Xxx PPPPP RRR RR FFFF"},
        {"5 * - ROUGHING 'A' (B",
         "N ccccccccccccccccccc"},
        {"L Z 25.000 FMAX",
         "P X xxxxxx kkkk"},
        {"L IX-Q1 IZ+2 F200",
         "P XXxvv XXxx FFFF"},
        {"FN 18: SYSREAD Q12 = ID270 NR1",
         "kk kko kkkkkkk vvv o ..... PPP"},
        {"CYCL DEF 1.1 DIST25.000 DL+0.1",
         "kkkk kkk ... PPPPPPPPPP PPPPPP"},
        {"CYCL DEF 7.0 DATUM SHIFT",
         "kkkk kkk ... ..... ....."},
        {"Q4 = (Q13 +2) * SQRT(Q4)",
         "vv o ovvv ooo o kkkkovvo"},
        {"CALL LBL 1 REP 2",
         "kkkk kkk O kkk ."},
        {"FN9: IF +Q18 EQU -10 GOTO LBL1",
         "kkko kk ovvv kkk ooo kkkk OOOO"},
        {"LBL1",
         "kkkO"},
        {"END PGM 11 MM",
         "kkk kkk OO kk"},
    });
}

// Valid lines of real controllers that once showed the error colour or numbers in no colour:
// formulas of the conversational dialect, program paths, and numbers inside expressions.
TEST(NcLexerTable, FormulasAndProgramPaths) {
    ExpectRows({
        // nested parentheses after "=" and a function whose "(" stands apart
        {"15 Q10 = INT ( ( Q8 - Q9 ) / 2 )",
         "NN vvv o kkk o o vv o vv o o o o"},
        {"Q7 = ABS ( Q5 ) + SQRT ( ( Q6 ) )",
         "vv o kkk o vv o o kkkk o o vv o o"},
        // functions take their argument without parentheses too; QL QR QS parameters
        {"Q3 = FRAC Q42 + NEG Q1",
         "vv o kkkk vvv o kkk vv"},
        {"QL1 = QR2 + Q1",
         "vvv o vvv o vv"},
        // a name before a "(" where an operand is wanted calls a function
        {"Q4 = STRLEN ( SRC_QS1 )",
         "vv o kkkkkk o ....... o"},
        // modulo, power and string concatenation inside a formula
        {"Q12 = 400 % 360",
         "vvv o ooo o ooo"},
        {"Q15 = 2^3 ; power",
         "vvv o ooo ccccccc"},
        {"QS1 = QS2 || QS3",
         "vvv o vvv oo vvv"},
        // program names and paths with drive, directories, dots and dashes
        {R"(CALL PGM TNC:\PARTS\BASE-2.H)",
         R"(kkkk kkk OOOOOOOOOOOOOOOOOOO)"},
        {R"(CALL PGM ..\SUB.H ;up)",
         R"(kkkk kkk OOOOOOOO ccc)"},
        {"CALL PGM 50",
         "kkkk kkk OO"},
        {"BEGIN PGM PART-2 MM",
         "kkkkk kkk OOOOOO kk"},
        // a path from a drive after any word that names a file
        {R"(SEL TABLE TNC:\TABLE\ZERO.D)",
         R"(kkk ..... OOOOOOOOOOOOOOOOO)"},
        {R"(FN 16: F-PRINT TNC:\MASK.A/SCREEN:)",
         R"(kk kko FF..... OOOOOOOOOOOOOOOOOOO)"},
        // numbers inside expressions take the expression's colour
        {"#1=[#2+0.5]*2",
         "vvoovvooooooo"},
        {"R2=R1*2.5 X=R2+1",
         "vvovvoooo Xovvoo"},
        // the label keyword after a jump, then the label's number
        {"FN 12: IF +Q1 LT +0 GOTO LBL 12",
         "kk kko kk ovv kk oo kkkk kkk OO"},
        // a message's argument list after a blank, a ")" inside its string
        {"MSG (\"STEP (2) DONE\")",
         "kkk ossssssssssssssso"},
        // a procedure whose name begins with a keyword takes its parameter list
        {"PROC LOOP3(INT N) SAVE",
         "kkkk kkkkkokkk No kkkk"},
    });
}

TEST(NcLexerTable, WhatNoDialectAllows) {
    ExpectRows({
        {"G1 X1.2.3 Y1",
         "GG Xxxx?? Xx"},
        {"G1 X10 ) Y5 ]",
         "GG Xxx ? Xx ?"},
        {"G1 @X10 ! {}",
         "GG ?Xxx ? ??"},
        {"X10 % Y",
         "Xxx ? X"},
        // % ^ | are operators of formulas only; an NC word ends the formula
        {"G1 X10 ^2 |",
         "GG Xxx ?. ?"},
        {"Q1 = Q2 % 3 G1 X5 % Y",
         "vv o vv o o GG Xx ? X"},
        // a path holds no other marks
        {R"(CALL PGM TNC:\A@B.H)",
         R"(kkkk kkk OOOOOO?XxD)"},
        {"#<unclosed",
         "??........"},
        {"o<unclosed",
         "??........"},
        {"#",
         "?"},
        {"MSG(\"unclosed",
         "kkko!!!!!!!!!"},
        {"G0 \xB5\xB6",
         "GG ??"},
        {std::string("G0\0X1\x1B", 6),
         "GG?Xx?"},
    });
}

// clang-format on

} // namespace
} // namespace vardel::lex::testing
