/*
 * Stores the JavaScript source of each function that gives a converted script Ruby's number
 * behaviour, and hands it out in two forms: a function name for call sites, and indented
 * definitions for the helpers a script actually uses. The translator records every helper it calls
 * and, once the whole script is built, asks for just those definitions, so a converted script
 * carries no unused function. The emitted text is laid out to sit inside the translator's output:
 * three TABs deep with CR LF line ends. Several helpers throw RangeError rather than return a
 * rounded or meaningless number, which stops the calculations.
 */
#include "converter/ruby_js_runtime.h"

#include <string_view>

namespace quadrata {
namespace {

// One table row: the enumerator, the name call sites use, and the function's source. The source
// must define a function with that same name, or the calls built from the name do not resolve.
struct HelperSource {
  RubyJsHelper helper;
  const char* name;
  std::string_view text;
};

// Ruby's String#to_f and #to_i read a leading number and ignore the rest; underscores may stand between
// digits. The calculations' String fixes delete commas first.
constexpr HelperSource kHelpers[] = {
    {RubyJsHelper::ToF, "rb_to_f", R"(function rb_to_f(s) {
	var m = /^[\t\n\v\f\r ]*([-+]?)(\d+(?:_\d+)*)?(?:\.(\d+(?:_\d+)*))?/.exec(String(s).replace(/,/g, ""));
	if (m[2] === undefined && m[3] === undefined) {
		return 0;
	}
	var text = m[1] + (m[2] || "0") + "." + (m[3] || "0");
	var rest = String(s).replace(/,/g, "").slice(m[0].length);
	var e = /^[eE]([-+]?\d+(?:_\d+)*)/.exec(rest);
	if (e) {
		text += "e" + e[1];
	}
	return Number(text.replace(/_/g, ""));
})"},
    {RubyJsHelper::ToI, "rb_to_i", R"(function rb_to_i(s) {
	var m = /^[\t\n\v\f\r ]*([-+]?)(?:0[dD](?=\d))?(\d+(?:_\d+)*)/.exec(String(s).replace(/,/g, ""));
	if (!m) {
		return 0;
	}
	var n = Number(m[1] + m[2].replace(/_/g, ""));
	if (!Number.isSafeInteger(n)) {
		throw new RangeError("integer out of range: " + m[0]);
	}
	return n + 0;
})"},
    {RubyJsHelper::FloatToS, "rb_float_to_s", R"(function rb_float_to_s(x) {
	if (isNaN(x)) {
		return "NaN";
	}
	if (!isFinite(x)) {
		return x < 0 ? "-Infinity" : "Infinity";
	}
	if (x === 0) {
		return Object.is(x, -0) ? "-0.0" : "0.0";
	}
	var sign = x < 0 ? "-" : "";
	var parts = Math.abs(x).toExponential().split("e");
	var digits = parts[0].replace(".", "");
	var point = Number(parts[1]) + 1;
	var fixed = point > 0 ? (point < digits.length ? point <= 16 : point <= 15) : point > -4;
	if (!fixed) {
		var exponent = point - 1;
		var mantissa = digits.charAt(0) + "." + (digits.length > 1 ? digits.slice(1) : "0");
		var size = String(Math.abs(exponent));
		return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + (size.length < 2 ? "0" : "") + size;
	}
	if (point <= 0) {
		return sign + "0." + "0".repeat(-point) + digits;
	}
	if (point >= digits.length) {
		return sign + digits + "0".repeat(point - digits.length) + ".0";
	}
	return sign + digits.slice(0, point) + "." + digits.slice(point);
})"},
    // Ruby's Integers never lose digits; a JavaScript number does past 2**53, so such a result stops
    // the calculations instead of printing a rounded number.
    {RubyJsHelper::IntToS, "rb_int_to_s", R"(function rb_int_to_s(n) {
	if (!Number.isSafeInteger(n)) {
		throw new RangeError("integer out of range: " + n);
	}
	return String(n);
})"},
    {RubyJsHelper::IntMul, "rb_int_mul", R"(function rb_int_mul(a, b) {
	var n = a * b;
	if (!Number.isSafeInteger(n)) {
		throw new RangeError("integer out of range: " + a + " * " + b);
	}
	return n + 0;
})"},
    {RubyJsHelper::IntDiv, "rb_int_div", R"(function rb_int_div(a, b) {
	if (b === 0) {
		throw new RangeError("divided by 0");
	}
	return Math.floor(a / b) + 0;
})"},
    {RubyJsHelper::IntMod, "rb_int_mod", R"(function rb_int_mod(a, b) {
	if (b === 0) {
		throw new RangeError("divided by 0");
	}
	var m = a % b;
	if (m !== 0 && (m < 0) !== (b < 0)) {
		m += b;
	}
	return m + 0;
})"},
    {RubyJsHelper::FloatMod, "rb_float_mod", R"(function rb_float_mod(a, b) {
	var m = (!isFinite(b) && isFinite(a)) ? a : a % b;
	if (b * m < 0) {
		m += b;
	}
	return m;
})"},
    {RubyJsHelper::FloatToI, "rb_float_to_i", R"(function rb_float_to_i(x) {
	var n = Math.trunc(x);
	if (!Number.isSafeInteger(n)) {
		throw new RangeError("integer out of range: " + x);
	}
	return n + 0;
})"},
    // Float#round: half away from zero, corrected where x * 10**digits is not exact, and the number
    // left alone or made 0 where the digits lie beyond what a double holds.
    {RubyJsHelper::Round, "rb_round", R"(function rb_round(x, digits) {
	function roundC(v) {
		var t = Math.trunc(v);
		return Math.abs(v - t) >= 0.5 ? t + Math.sign(v) : t;
	}
	if (digits > 0) {
		if (x === 0 || !isFinite(x)) {
			return x;
		}
		var a = Math.abs(x);
		var binexp = Math.floor(Math.log2(a)) + 1;
		if (binexp > -1022 && binexp < 1023) {
			if (Math.pow(2, binexp) <= a) {
				binexp++;
			} else if (Math.pow(2, binexp - 1) > a) {
				binexp--;
			}
		}
		if (digits >= 17 - (binexp > 0 ? Math.trunc(binexp / 4) : Math.trunc(binexp / 3) - 1)) {
			return x;
		}
		if (digits < -(binexp > 0 ? Math.trunc(binexp / 3) + 1 : Math.trunc(binexp / 4))) {
			return 0;
		}
		var s = Math.pow(10, digits);
		var f = roundC(x * s);
		if (x > 0 && (f + 0.5) / s <= x) {
			f += 1;
		} else if (x < 0 && (f - 0.5) / s >= x) {
			f -= 1;
		}
		return f / s;
	}
	var n = roundC(x);
	if (!Number.isSafeInteger(n)) {
		throw new RangeError("integer out of range: " + x);
	}
	return n + 0;
})"},
    // "%0.<n>f" % value after the calculations' String fixes: the value nudged away from zero by
    // 0.00000001, then printed as C does, with exact halves going to the even digit.
    {RubyJsHelper::FormatF, "rb_format_f", R"(function rb_format_f(value, digits) {
	var v = value < 0 ? value - 0.00000001 : value + 0.00000001;
	if (isNaN(v)) {
		return "NaN";
	}
	if (!isFinite(v)) {
		return v < 0 ? "-Inf" : "Inf";
	}
	var sign = v < 0 ? "-" : "";
	var a = Math.abs(v);
	var text;
	if (a >= 1e21) {
		text = BigInt(a).toString() + (digits > 0 ? "." + "0".repeat(digits) : "");
	} else {
		text = a.toFixed(digits);
		var exact = a.toFixed(100);
		var cut = exact.indexOf(".") + digits + (digits > 0 ? 1 : 0);
		if (/^50*$/.test(exact.slice(exact.indexOf(".") + 1 + digits))) {
			var down = exact.slice(0, cut);
			if (digits === 0) {
				down = exact.slice(0, exact.indexOf("."));
			}
			var last = Number(down.charAt(down.length - 1));
			if (last % 2 === 0) {
				text = down;
			}
		}
	}
	return sign + text;
})"},
};

}  // namespace

// Linear search of kHelpers. The empty string comes back only for a value with no row, and each of
// the eleven enumerators has exactly one row.
const char* RubyJsHelperName(RubyJsHelper helper) {
  for (const HelperSource& h : kHelpers) {
    if (h.helper == helper) return h.name;
  }
  return "";
}

// Walks kHelpers rather than the set. Definitions therefore appear in table order and each at most
// once, whatever order the translator used them in; an empty set gives an empty string.
std::string RubyJsHelperDefinitions(const std::set<RubyJsHelper>& used) {
  std::string out;
  for (const HelperSource& h : kHelpers) {
    // A helper that was never called adds nothing, so a script that needs no conversion help gets
    // no definitions at all.
    if (used.count(h.helper) == 0) continue;
    std::string_view text = h.text;
    size_t start = 0;
    // Using start <= size also emits the piece after the last newline. In these texts that piece
    // is the closing brace, since none of them ends in a newline. For example "a\nb" becomes
    // "\t\t\ta\r\n\t\t\tb\r\n".
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      // Three TABs match the base indentation that the translator's Emit gives converted
      // statements, so helpers and body line up.
      out += "\t\t\t";
      out.append(text.substr(start, end - start));
      // CR LF replaces each LF, matching the line ends of the lines the translator emits.
      out += "\r\n";
      start = end + 1;
    }
  }
  return out;
}

}  // namespace quadrata
