// Quadrata's stand-in for the support library of the forms runtime: just enough of RIVarad to run a
// form's calculations under node, for the calculation editor and the command-line harness.
//
// A form script hands its attribute list and its calculations to the module with one call:
//
//     RIVarad.CalculationModule.register({
//         attributes: RIVarad.Attribute[n] = [ ... ],
//         calculate: function (formInstanceId) { ... }
//     });
//
// The harness loads every file twice (once into the global context, once through eval), so this file
// and the form script may run more than once: a later run replaces, never adds.
//
// DumpData(uid, 2, attributes) writes the box values for the program that started the harness:
//
//     #DumpData <count>
//     <name>=<value>            (count lines)
//     #EndDumpData
//
// Names come first in the order of the attribute list, then any other stored name in the order it was
// first stored. In names and values a backslash is written "\\", a character below 0x20 or from 0x7F to
// 0xFF as "\xHH", one above 0xFF as "\uHHHH", and in names an equals sign as "\x3d". Every other
// character stands for itself, so the whole block is plain ASCII.

var RIVarad = (function () {
	"use strict";

	var values = new Map();
	var edits = 0;
	var registered = null;

	function text(value) {
		if (value === undefined || value === null) {
			return "";
		}
		return String(value);
	}

	function hex(code, width) {
		var digits = code.toString(16);
		while (digits.length < width) {
			digits = "0" + digits;
		}
		return digits;
	}

	function escape(value, isName) {
		var out = "";
		for (var i = 0; i < value.length; i++) {
			var c = value.charCodeAt(i);
			if (c === 0x5c) {
				out += "\\\\";
			} else if (c > 0xff) {
				out += "\\u" + hex(c, 4);
			} else if (c < 0x20 || c >= 0x7f || (isName && c === 0x3d)) {
				out += "\\x" + hex(c, 2);
			} else {
				out += value.charAt(i);
			}
		}
		return out;
	}

	function dumpOrder(attributes) {
		var names = [];
		var seen = new Set();
		(attributes || []).forEach(function (entry) {
			var name = entry && entry.name !== undefined ? String(entry.name) : "";
			if (name !== "" && values.has(name) && !seen.has(name)) {
				seen.add(name);
				names.push(name);
			}
		});
		values.forEach(function (value, name) {
			if (!seen.has(name)) {
				seen.add(name);
				names.push(name);
			}
		});
		return names;
	}

	var StorageManager = {
		getValue: function (formInstanceId, name) {
			return values.has(name) ? values.get(name) : "";
		},
		setValue: function (formInstanceId, name, value) {
			values.set(String(name), text(value));
		},
		beginEdit: function (formInstanceId) {
			edits++;
		},
		getCurrentFormInstanceId: function () {
			return "{00000000-0000-0000-0000-000000000000}";
		},
		editCount: function () {
			return edits;
		},
		DumpData: function (formInstanceId, mode, attributes) {
			var names = dumpOrder(attributes);
			var lines = [];
			if (mode === 2) {
				lines.push("#DumpData " + names.length);
				names.forEach(function (name) {
					lines.push(escape(name, true) + "=" + escape(values.get(name), false));
				});
				lines.push("#EndDumpData");
			} else {
				names.forEach(function (name) {
					lines.push(name + " = " + values.get(name));
				});
			}
			process.stdout.write(lines.join("\n") + "\n");
		}
	};

	var CalculationModule = {
		register: function (definition) {
			registered = definition || null;
		},
		refreshCalculations: function () {
			if (registered && typeof registered.calculate === "function") {
				registered.calculate(StorageManager.getCurrentFormInstanceId());
			}
		},
		getFieldAttributes: function () {
			return registered && Array.isArray(registered.attributes) ? registered.attributes : [];
		}
	};

	var Utilities = {
		// No one is there to answer: the message goes to the error stream and counts as OK.
		MessageBox: function (formInstanceId, message, title, flags) {
			process.stderr.write("MessageBox: " + text(title) + ": " + text(message) + "\n");
			return 1;
		}
	};

	// The profiles of profiles.js: an object whose methods return the empty text.
	function MakeProfile(name, methods) {
		var profile = {};
		methods.forEach(function (method) {
			profile[method] = function () {
				return "";
			};
		});
		Object.defineProperty(profile, "profileName", { value: name });
		return Object.freeze(profile);
	}

	return {
		StorageManager: StorageManager,
		CalculationModule: CalculationModule,
		Utilities: Utilities,
		// A form script writes its attribute list as RIVarad.Attribute[n] = [ ... ].
		Attribute: [],
		MakeProfile: MakeProfile
	};
}());
