# comment
x = (1 + 2) * -3.5 / 4 % 2
print("box1_3", x.round(2).to_s + Individual.new.first_name)
y = box1_1 > "m" ? "a" : "b"
