// The calculations of a JavaScript form, run by the forms runtime. Quadrata regenerates the box
// attributes and the field data below from the boxes whenever the form is saved; the designer writes
// the calculations after the calculations landmark, reading boxes by name and storing results with
// RIVarad.StorageManager.setValue(formInstanceId, name, value).
RIVarad.CalculationModule.register({
// #region Field Attributes //
attributes: RIVarad.Attribute[0] = [
],
// #endregion Field Attributes //
   calculate: function (formInstanceId) {
			// ***** Field Data *****
			// #region Field Data //

			// #endregion Field Data
			// ***** Calculations *****
			var precision = 2;

   }
});
