$SAFE = 2
# ***** Profile Classes *****
# ***** Field Data *****
# ***** Calculations *****
$,="\x02"
$\="\x03\n"
$MAX_CID_CHECK = 5
require 'Win32API'

if (defined?(cid2_1)).nil? == true
	cid2_1 = ''
end

# ***** End Company Identifier Calculations *****
total = box1_1.to_f + box1_2.to_f
print "total", total
