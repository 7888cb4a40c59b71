var module = {
// #region Field Attributes //
attributes: RIVarad.Attribute[4] = [
{ name: 'bc1_2', fieldType: 'qrcode', initialValue: 'QR', calculated: 'false', required: 'false', description: '', instructionPage: '', regex: '', mask: '', justification: '', link: '', insertCommas: '', negativesInParenthesis: '', verticalAlignment: '', multiline: 'false', visible: 'true', editable: 'false', precisionType: 'None', precisionPrecision: '', precisionWidth: '', fontName: '', fontStyle: '', fontCase: '', fontLocked: 'false', fontSize: '0'},
{ name: 'box1_1', fieldType: 'NumberField', initialValue: 'it\'s\nfine', calculated: 'false', required: 'true', description: 'Line\none', instructionPage: '3', regex: '[0-9]{3}-[0-9]{2}-[0-9]{4}', mask: '###-##-####', justification: 'right', link: '3', insertCommas: 'true_locked', negativesInParenthesis: 'false', verticalAlignment: 'baseline', multiline: 'true', visible: 'true', editable: 'false', precisionType: 'None', precisionPrecision: '', precisionWidth: '', fontName: 'Arial', fontStyle: 'bolditalic', fontCase: 'upper', fontLocked: 'true', fontSize: '12'},
{ name: 'box1_65535', fieldType: 'TextField', initialValue: '0', calculated: 'false', required: 'false', description: '', instructionPage: '0', regex: '', mask: '', justification: 'left', link: '0', insertCommas: 'true', negativesInParenthesis: 'true', verticalAlignment: 'bottom', multiline: 'false', visible: 'false', editable: 'true', precisionType: 'None', precisionPrecision: '', precisionWidth: '', fontName: '', fontStyle: 'regular', fontCase: 'mixed', fontLocked: 'false', fontSize: '10'},
{ name: 'cid1_3', fieldType: 'cid', initialValue: '12-3', calculated: 'false', required: 'false', description: '', instructionPage: '', regex: '', mask: '', justification: 'center', link: '', insertCommas: '', negativesInParenthesis: '', verticalAlignment: '', multiline: 'false', visible: 'false', editable: 'false', precisionType: 'None', precisionPrecision: '', precisionWidth: '', fontName: 'OCR', fontStyle: 'bold', fontCase: '', fontLocked: 'false', fontSize: '9'}
],
// #endregion Field Attributes //
   other: 1
};
