total = box1_1.to_f + box1_2.to_f
print "box1_3", $CUR % total
