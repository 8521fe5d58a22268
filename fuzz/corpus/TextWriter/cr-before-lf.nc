A
BC

