if box1_1 == "a"
  t = 1
elsif box1_2.to_i > 2 then t = 2
else
  t = 3
end
print "box1_3", t unless t == 2
