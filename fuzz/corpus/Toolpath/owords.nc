G0 X0 Y0 Z0
o100 sub
G1 X[#1]
o100 endsub
o100 call [3]
o2 while [#<a> LT 2]
#<a>=[#<a>+1]
o2 endwhile
o3 if [1]
o3 else
o3 endif
o4 repeat [2]
o4 endrepeat
o5 do
o5 while [0]
