 G0 X5 Y5 Z0
#3=15
#3=6 G1 X#3
o<f> sub
o<f> return [#1*2]
o<f> endsub
o<f> call [4]
G1 X#<_value> Y#31
o1 if [#<_value> EQ 8.00001]
G10 L20 P0 X0 Y0
G10 L2 P2 X10
G55 G1 X1
o1 endif
G92 X0
G92.2
G92.3
G92.1
G28.1
G30.1
G28
G30
M61 Q3
G4 P0.5 G0 X10 Y10
G43.1 Z50
G20 G2 X0.2015 Y0 I0.1 J0
M2
