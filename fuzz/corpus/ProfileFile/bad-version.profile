vardel-machine-profile = 2
