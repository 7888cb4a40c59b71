$,="\x02"
$\="\x03\n"
$MAX_CID_CHECK = 1
require 'Win32API'

if (defined?(cid1_1)).nil? == true
	if( box1_65535.to_i == $MAX_CID_CHECK - 1 )
		mb = Win32API.new("user32", "MessageBox", ['L', 'P', 'P', 'L'], 'L')
		mb.Call(0, 'This document will not function properly in this version of the forms software. Please close this document without saving and update the software.', 'New Software Available', 40000)
	end

	box1_65535 = ((box1_65535.to_i + 1) % $MAX_CID_CHECK).to_s
	print "box1_65535", box1_65535
	cid1_1 = ''
else
	print "cid1_1", cid1_1
end

if (defined?(cid2_1)).nil? == true
	cid2_1 = ''
else
	print "cid2_1", cid2_1
end

# ***** End Company Identifier Calculations *****