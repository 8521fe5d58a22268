# a hand-written one
vardel-machine-profile = 1
name = 车间 3 号机
kind = mill
x-travel = -762 0
safe-z = 5
g54 = -400 -200 -300
g55 = -300 -200 -300
tool = 1 10 120.5 立铣刀 Ø10
tool = 7 6.35 -0.5
check-no-feed = error
retract = r
