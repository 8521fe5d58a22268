N10 G00 X0 Y0
N20 M30
old text after the end
