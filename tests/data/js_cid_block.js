			// #region CID Calculations //
			var MAX_CID_CHECK = 1;
			if ((typeof cid1_1 == 'undefined' || cid1_1 == null)) {
				if( box1_65535.to_i() == MAX_CID_CHECK - 1 ) {
					RIVarad.Utilities.MessageBox(formInstanceId, 'This document will not function properly in this version of the forms software. Please close this document without saving and update the software.', 'New Software Available', 48);
				}

				RIVarad.StorageManager.setValue(formInstanceId, "box1_65535", box1_65535);
				cid1_1 = ''
			}
			if ((typeof cid1_2 == 'undefined' || cid1_2 == null)) {
				cid1_2 = ''
			}
			else {
				RIVarad.StorageManager.setValue(formInstanceId, "cid1_2", cid1_2);
			}
			// ***** End Company Identifier Calculations *****
			// #endregion CID Calculations //
