vardel-machine-profile = 1
g-codes = 0 1 1
