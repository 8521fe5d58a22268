#!/usr/bin/env bash
# Holds the layering: only platform/qt/ includes Qt; nothing below the program includes it;
# the platform never includes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
qt=$(git grep -nE '#\s*include\s*[<"]Q[A-Za-z]' -- '*.h' '*.cpp' ':!platform/qt/' || true)
if [ -n "$qt" ]; then echo "Qt included outside platform/qt/:"; echo "$qt"; status=1; fi
up=$(git grep -nE '#\s*include\s*"(app|editctrl)/' -- 'platform/' || true)
if [ -n "$up" ]; then echo "the platform includes the program:"; echo "$up"; status=1; fi
up=$(git grep -nE '#\s*include\s*"app/' -- 'editctrl/' || true)
if [ -n "$up" ]; then echo "the control includes the host program:"; echo "$up"; status=1; fi
internal=$(git grep -nE '#\s*include\s*"qt/' -- 'app/' 'editctrl/' 'tests/' || true)
if [ -n "$internal" ]; then echo "platform internals used above the platform:"; echo "$internal"; status=1; fi
lexer=$(git grep -nE '#\s*include\s*"' -- 'component/lexer/' | grep -vE '#\s*include\s*"lexer/' || true)
if [ -n "$lexer" ]; then echo "the NC lexer includes more than itself and the standard library:"; echo "$lexer"; status=1; fi
[ $status -eq 0 ] && echo "layers: 1 passed, 0 failed"
exit $status
