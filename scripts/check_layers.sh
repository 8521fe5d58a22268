#!/usr/bin/env bash
# Holds the layering: only platform/qt/ includes Qt; nothing below the program includes it;
# the test driver ships nowhere;
# the platform never includes the program; memory/, below the platform and the component,
# includes nothing above it; check/, below everything, may be included everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
qt=$(git grep -nE '#\s*include\s*[<"]Q[A-Za-z]' -- '*.h' '*.cpp' ':!platform/qt/' || true)
if [ -n "$qt" ]; then echo "Qt included outside platform/qt/:"; echo "$qt"; status=1; fi
up=$(git grep -nE '#\s*include\s*"(app|editctrl)/' -- 'platform/' || true)
if [ -n "$up" ]; then echo "the platform includes the program:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"app/' -- 'editctrl/' || true)
if [ -n "$up" ]; then echo "the control includes the host program:"; echo "$up"; status=1; fi
internal=$(git grep -nE '#\s*include\s*"qt/' -- 'app/' 'editctrl/' 'tests/' 'fuzz/' || true)
if [ -n "$internal" ]; then echo "platform internals used above the platform:"; echo "$internal"; status=1; fi
# The test driver (platform/qt/driver/, behind platform/testing/) is a library of its own that only
# tests, fuzz targets and benchmarks link: nothing that ships includes it.
driver=$(git grep -nE '#\s*include\s*"(testing|qt/driver)/' -- 'platform/' 'component/' 'editctrl/' 'app/' ':!platform/qt/driver/' ':!platform/testing/' || true)
if [ -n "$driver" ]; then echo "shipping code includes the test driver:"; echo "$driver"; status=1; fi
# Inside platform/qt/: the window table and class registry lie below every peer; the controls and
# the dialog manager register their classes with it, it never calls them.
table=$(git grep -nE '#\s*include\s*"qt/' -- 'platform/qt/windows/Window.h' 'platform/qt/windows/Window.cpp' | grep -v '"qt/windows/Window.h"' || true)
if [ -n "$table" ]; then echo "the window table includes more of qt/ than itself:"; echo "$table"; status=1; fi
flat=$(git ls-files 'platform/qt/*' | grep -E '^platform/qt/[^/]+$' || true)
if [ -n "$flat" ]; then echo "a file of platform/qt/ outside its folders:"; echo "$flat"; status=1; fi
up=$(git grep -nE '#\s*include\s*"app/' -- 'fuzz/' || true)
if [ -n "$up" ]; then echo "the fuzz targets include the host program:"; echo "$up"; status=1; fi
down=$(git grep -nE '#\s*include\s*"fuzz/' -- ':!fuzz/' || true)
if [ -n "$down" ]; then echo "code outside fuzz/ includes the fuzz targets' helpers:"; echo "$down"; status=1; fi
# check/ (the one check, VARDEL_VERIFY) lies below everything and includes only the C library,
# so that every folder may include it; the rules below that name what a folder may include
# allow it.
check=$(git grep -nE '#\s*include\s*"' -- 'check/' || true)
if [ -n "$check" ]; then echo "check/ includes more than the standard library:"; echo "$check"; status=1; fi
# memory/ lies below both the platform and the component: it includes only itself and check/,
# and the document core may include it (but nothing else of the platform).
mem=$(git grep -nE '#\s*include\s*"' -- 'memory/' | grep -vE '#\s*include\s*"(memory|check)/' || true)
if [ -n "$mem" ]; then echo "memory/ includes more than itself, check/ and the standard library:"; echo "$mem"; status=1; fi
core=$(git grep -nE '#\s*include\s*[<"](afx|winapi|crt|qt|main|testing|app|editctrl)/' -- 'component/core/' || true)
if [ -n "$core" ]; then echo "the document core includes the platform or the program:"; echo "$core"; status=1; fi
# The editing component: its document core and lexer include nothing of the platform; the
# component never includes the class library or the program; the control knows the component
# only through its public header; the layers inside it point down only.
up=$(git grep -nE '#\s*include\s*"(winapi|afx|crt|qt|main|testing|view|editor|module)/' -- 'component/core/' 'component/lexer/' || true)
if [ -n "$up" ]; then echo "the component's core or lexer includes the platform or a layer above:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"(afx|app|editctrl|qt|testing)/' -- 'component/' || true)
if [ -n "$up" ]; then echo "the component includes the class library or the program:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"(view|module)/' -- 'component/editor/' || true)
if [ -n "$up" ]; then echo "the component's editor includes a layer above it:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"module/' -- 'component/view/' || true)
if [ -n "$up" ]; then echo "the component's view includes the module:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"component/' -- 'editctrl/' 'app/' | grep -v '"component/include/EditComponent.h"' || true)
if [ -n "$up" ]; then echo "the control or the program reaches past the component's public header:"; echo "$up"; status=1; fi
lexer=$(git grep -nE '#\s*include\s*"' -- 'component/lexer/' | grep -vE '#\s*include\s*"(lexer|check)/' || true)
if [ -n "$lexer" ]; then echo "the NC lexer includes more than itself, check/ and the standard library:"; echo "$lexer"; status=1; fi
up=$(git grep -nE '#\s*include\s*"lexer/' -- 'component/view/' 'component/module/' || true)
if [ -n "$up" ]; then echo "the lexer is reached past the editor's styler:"; echo "$up"; status=1; fi
# One check for invariants and preconditions: check/Verify.h. No other abort or assert in the
# program's folders nor in the fuzz targets' support.
abort=$(git grep -nE 'std::abort\(|[^_]assert\(|<cassert>|<assert\.h>' -- 'memory/' 'platform/' 'component/' 'editctrl/' 'app/' 'fuzz/FuzzSupport.*' || true)
if [ -n "$abort" ]; then echo "a check without check/Verify.h:"; echo "$abort"; status=1; fi
# The path store and its views: themselves, memory/ (huge-page blocks), check/ and the standard
# library; nothing of the interpreter that fills them.
path=$(git grep -nE '#\s*include\s*"' -- 'toolpath/path/' | grep -vE '#\s*include\s*"(toolpath/path|memory|check)/' || true)
if [ -n "$path" ]; then echo "the path store includes more than itself, memory/, check/ and the standard library:"; echo "$path"; status=1; fi
# The NC interpreter and its path: itself and the standard library only.
toolpath=$(git grep -nE '#\s*include\s*"' -- 'toolpath/' ':!toolpath/path/' | grep -vE '#\s*include\s*"(toolpath|machine|check)/' || true)
if [ -n "$toolpath" ]; then echo "the NC interpreter includes more than itself, machine/, check/ and the standard library:"; echo "$toolpath"; status=1; fi
# The machine profile: itself, check/ and the standard library; below the interpreter.
machine=$(git grep -nE '#\s*include\s*"' -- 'machine/' | grep -vE '#\s*include\s*"(machine|check)/' || true)
if [ -n "$machine" ]; then echo "the machine profile includes more than itself, check/ and the standard library:"; echo "$machine"; status=1; fi
# The NC edits: themselves, check/ and the standard library only; only the host program uses them.
ncedit=$(git grep -nE '#\s*include\s*"' -- 'ncedit/' | grep -vE '#\s*include\s*"(ncedit|check)/' || true)
if [ -n "$ncedit" ]; then echo "the NC edits include more than themselves, check/ and the standard library:"; echo "$ncedit"; status=1; fi
up=$(git grep -nE '#\s*include\s*"ncedit/' -- 'editctrl/' 'component/' 'platform/' 'toolpath/' || true)
if [ -n "$up" ]; then echo "the control, the component, the platform or the interpreter includes the NC edits:"; echo "$up"; status=1; fi
# Only the host program draws on the interpreter: the control, the component and the platform
# stay usable without it.
up=$(git grep -nE '#\s*include\s*"toolpath/' -- 'editctrl/' 'component/' 'platform/' || true)
if [ -n "$up" ]; then echo "the control, the component or the platform includes the interpreter:"; echo "$up"; status=1; fi
# The comparison of two programs: itself and the standard library only; only the host program
# draws on it.
compare=$(git grep -nE '#\s*include\s*"' -- 'compare/' | grep -vE '#\s*include\s*"(compare|check)/' || true)
if [ -n "$compare" ]; then echo "the comparison includes more than itself, check/ and the standard library:"; echo "$compare"; status=1; fi
up=$(git grep -nE '#\s*include\s*"compare/' -- 'editctrl/' 'component/' 'platform/' 'toolpath/' || true)
if [ -n "$up" ]; then echo "the control, the component, the platform or the interpreter includes the comparison:"; echo "$up"; status=1; fi
[ $status -eq 0 ] && echo "layers: 1 passed, 0 failed"
exit $status
