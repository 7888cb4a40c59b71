/*
 * Generates Ruby stub classes for the profile objects a calculation script may create: each table
 * of method names becomes a class whose methods all return an empty string. RubyProfileClasses
 * fixes the six classes with their names, triggers, method lists and indent flag. Texts renders
 * each class once, in the same index order, and keeps the result for the program's life.
 * SelectProfileClasses emits the classes whose trigger appears anywhere in a script, while
 * AllProfileClasses emits all six in an order of its own. Both return text only and change nothing
 * beyond the one-time caches.
 */
#include "scripts/ruby/ruby_profile_classes.h"

#include <array>

namespace quadrata {
namespace {

// The classes are written from these tables so that each method list is typed once and the counts
// can be checked by the tests rather than by reading thousands of generated lines.

std::vector<std::string> IndividualMethods() {
  // Nineteen base fields, used below both as the person's own methods and, with the "spouse_"
  // prefix, as the spouse's.
  std::vector<std::string> own = {"first_name",       "middle_initial", "last_name", "suffix", "address",
                                  "apartment_number", "city",           "state",     "zip",    "phone",
                                  "work_phone",       "mobile_phone",   "fax",       "ssn",    "occupation",
                                  "county",           "school_code",    "email",     "blind"};
  // The finished list has 89 names: 19 own, sixty_five_plus, 19 spouse, spouse_65_plus, 9
  // filing-status and deposit fields, 30 dependent fields and 10 business fields. Their order is
  // the order of the def lines in the class text.
  std::vector<std::string> methods = own;
  methods.push_back("sixty_five_plus");
  // Each own name gains the prefix, e.g. "first_name" becomes "spouse_first_name"; the age flag is
  // not in own, so it is added separately as spouse_65_plus.
  for (const std::string& m : own) methods.push_back("spouse_" + m);
  methods.push_back("spouse_65_plus");
  for (const char* m :
       {"single", "married_joint", "married_separate", "head_of_household", "widow_widower",
        "direct_deposit_checking", "direct_deposit_savings", "routing_number", "account_number"})
    methods.push_back(m);
  // Six dependents with five fields each, grouped per dependent: dependent1_first_name through
  // dependent1_dob, then the dependent2_ names, 30 names in all.
  for (int n = 1; n <= 6; ++n) {
    std::string prefix = "dependent" + std::to_string(n) + "_";
    for (const char* m : {"first_name", "last_name", "ssn", "relationship", "dob"})
      methods.push_back(prefix + m);
  }
  for (const char* m :
       {"business_name", "business_address", "business_address2", "business_city", "business_state",
        "business_zip", "fein", "business_phone", "business_fax", "business_email"})
    methods.push_back(m);
  return methods;
}

// Thirty names, returned in the listed order with no prefixing.
std::vector<std::string> EntityMethods() {
  return {"name",
          "address",
          "address2",
          "city",
          "state",
          "zip",
          "phone",
          "fax",
          "email",
          "fein",
          "state_id",
          "date_started",
          "state_of_incorporation",
          "naics_code",
          "principal_activity",
          "contact_name",
          "contact_title",
          "contact_phone",
          "estate_name",
          "estate_ssn",
          "estate_dod",
          "agent_first_name",
          "agent_middle_initial",
          "agent_last_name",
          "agent_business_name",
          "agent_address",
          "agent_city",
          "agent_state",
          "agent_zip",
          "agent_phone"};
}

// Twenty-one names, in the order the class will define them.
std::vector<std::string> PreparerMethods() {
  return {"first_name",    "middle_initial", "last_name",    "firm_name",  "address", "city", "state", "zip",
          "phone",         "work_phone",     "mobile_phone", "fax",        "email",   "fein", "ptin",  "ssn",
          "self_employed", "rep_caf_no",     "rep_lic_jx",   "rep_lic_no", "rep_ltr"};
}

// Thirty-three names; the applicant's first name, last name and entity name come last, so the
// class defines them after the signatory fields.
std::vector<std::string> FccMethods() {
  return {"applicant_middle_initial",
          "applicant_suffix",
          "applicant_address",
          "applicant_po_box",
          "applicant_city",
          "applicant_state",
          "applicant_zip",
          "applicant_country",
          "applicant_frn",
          "applicant_phone",
          "applicant_fax",
          "applicant_email",
          "contact_first_name",
          "contact_middle_initial",
          "contact_last_name",
          "contact_suffix",
          "contact_entity_name",
          "contact_address",
          "contact_po_box",
          "contact_city",
          "contact_state",
          "contact_zip",
          "contact_phone",
          "contact_fax",
          "contact_email",
          "signatory_first_name",
          "signatory_middle_initial",
          "signatory_last_name",
          "signatory_suffix",
          "signatory_title",
          "applicant_first_name",
          "applicant_last_name",
          "applicant_entity_name"};
}

// Thirty-one names: twelve about the fiduciary and the estate, nine entity-type flags and ten
// about the decedent.
std::vector<std::string> FiduciaryMethods() {
  return {"first_name_and_mi",
          "last_name",
          "title",
          "address",
          "city",
          "state",
          "zip",
          "phone",
          "ssn",
          "estate_name",
          "ein",
          "entity_creation_date",
          "entity_type_decendents",
          "entity_type_simple",
          "entity_type_complex",
          "entity_type_disability",
          "entity_type_esbt",
          "entity_type_grantor",
          "entity_type_bankruptcy_ch7",
          "entity_type_bankruptcy_ch11",
          "entity_type_pooled_income",
          "decedent_first_name_and_mi",
          "decedent_last_name",
          "decedent_address",
          "decedent_city",
          "decedent_state",
          "decedent_zip",
          "decedent_phone",
          "decedent_ssn",
          "decedent_dob",
          "decedent_dod"};
}

// What the employer-registration profile knows of a business, for the successor and the predecessor.
constexpr std::array<const char*, 70> kEquifaxBusiness = {"name",
                                                          "trade_name",
                                                          "fein",
                                                          "state_id",
                                                          "date_started",
                                                          "address1",
                                                          "address2",
                                                          "city",
                                                          "state",
                                                          "zip",
                                                          "county",
                                                          "mail_address1",
                                                          "mail_address2",
                                                          "mail_city",
                                                          "mail_state",
                                                          "mail_zip",
                                                          "phone",
                                                          "fax",
                                                          "email",
                                                          "contact_first_name",
                                                          "contact_last_name",
                                                          "contact_title",
                                                          "contact_phone",
                                                          "contact_email",
                                                          "entity_sole_prop",
                                                          "entity_partnership",
                                                          "entity_llc",
                                                          "entity_llp",
                                                          "entity_corporation",
                                                          "entity_s_corporation",
                                                          "entity_nonprofit",
                                                          "entity_government",
                                                          "entity_trust",
                                                          "entity_other",
                                                          "entity_other_desc",
                                                          "state_of_incorporation",
                                                          "date_of_incorporation",
                                                          "acct_method_cash",
                                                          "acct_method_accrual",
                                                          "acct_method_other",
                                                          "fiscal_year_end",
                                                          "nature_of_business",
                                                          "naics_code",
                                                          "principal_product",
                                                          "bank_name",
                                                          "bank_address",
                                                          "bank_city",
                                                          "bank_state",
                                                          "bank_zip",
                                                          "bank_routing_number",
                                                          "bank_account_number",
                                                          "bank_account_checking",
                                                          "bank_account_savings",
                                                          "payroll_first_date",
                                                          "payroll_first_wages",
                                                          "payroll_weekly",
                                                          "payroll_biweekly",
                                                          "payroll_semimonthly",
                                                          "payroll_monthly",
                                                          "payroll_number_emp",
                                                          "payroll_est_annual_wages",
                                                          "payroll_service_name",
                                                          "payroll_service_phone",
                                                          "records_address1",
                                                          "records_address2",
                                                          "records_city",
                                                          "records_state",
                                                          "records_zip",
                                                          "seasonal_yes",
                                                          "seasonal_no"};

// Each std::array size must equal its initializer count, since missing entries would be null
// pointers and building a std::string from one is undefined behaviour. Here that is fifteen fields
// per officer.
constexpr std::array<const char*, 15> kEquifaxOfficer = {
    "first_name", "middle_initial", "last_name",     "title",          "ssn",
    "dob",        "address",        "city",          "state",          "zip",
    "phone",      "email",          "percent_owned", "date_appointed", "signer"};

// Ten fields that only the predecessor has; each later gets the "pred_" prefix.
constexpr std::array<const char*, 10> kEquifaxTransfer = {
    "transfer_date",      "transfer_all",      "transfer_part",       "percent_transferred",
    "same_ownership_yes", "same_ownership_no", "business_closed_yes", "business_closed_no",
    "date_closed",        "relationship"};

// Fifty-three two-letter jurisdiction codes; each is paired with every name in
// kEquifaxJurisdictionMethods, so this table alone yields 530 methods.
constexpr std::array<const char*, 53> kEquifaxJurisdictions = {
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID",
    "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC",
    "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
    "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY"};

// Ten per-jurisdiction fields; for example "CA" with "zip" gives the method CA_zip.
constexpr std::array<const char*, 10> kEquifaxJurisdictionMethods = {
    "succ_unemp_acct_number", "succ_wh_acct_number", "pred_wh_acct_number", "address1",        "city", "zip",
    "number_emp_transferred", "number_emp_retained", "est_mo_wages",        "est_state_wh_tax"};

// Builds 735 names in this order: 10 account and tax answers, 70 successor business fields, 45
// officer fields, 70 predecessor business fields, 10 transfer fields and 530 jurisdiction fields.
std::vector<std::string> EquifaxMethods() {
  std::vector<std::string> methods = {
      "account_name", "unemp_tax_yes", "unemp_tax_no",        "local_wh_tax_yes",   "local_wh_tax_no",
      "wh_tax_yes",   "wh_tax_no",     "emp_tax_consult_yes", "emp_tax_consult_no", "open_new_business"};
  for (const char* m : kEquifaxBusiness) methods.push_back(std::string("succ_") + m);
  // Officers are grouped one at a time: succ_officer1_first_name through succ_officer1_signer,
  // then officers 2 and 3, 45 names in all.
  for (int officer = 1; officer <= 3; ++officer)
    for (const char* m : kEquifaxOfficer)
      methods.push_back("succ_officer" + std::to_string(officer) + "_" + m);
  for (const char* m : kEquifaxBusiness) methods.push_back(std::string("pred_") + m);
  for (const char* m : kEquifaxTransfer) methods.push_back(std::string("pred_") + m);
  // Jurisdiction is the outer loop, so all ten AK_ names come before the AL_ ones.
  for (const char* j : kEquifaxJurisdictions)
    for (const char* m : kEquifaxJurisdictionMethods) methods.push_back(std::string(j) + "_" + m);
  return methods;
}

// Renders each class as "class Name", then one def per method that takes no arguments and returns
// '', then "end" and a blank line. Indexes of the result match RubyProfileClasses, which every
// caller of Texts relies on.
std::vector<std::string> BuildTexts() {
  std::vector<std::string> texts;
  for (const RubyProfileClass& profile : RubyProfileClasses()) {
    std::string text = "class " + profile.name + "\n";
    for (const std::string& m : profile.methods) {
      // Indented classes put one blank before each def; Equifax's lines start at the margin, as in
      // "def account_name; ''; end".
      if (profile.indented) text += ' ';
      text += "def " + m + "; ''; end\n";
    }
    text += "end\n\n";
    texts.push_back(std::move(text));
  }
  return texts;
}

// The texts are built on first use and kept afterwards. A function-local static is initialised
// once even with concurrent callers, so the 735-method Equifax class is never rebuilt per call.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = BuildTexts();
  return texts;
}

}  // namespace

// Each entry holds the class name, the trigger text searched for in a script, the method names and
// whether def lines are indented. The vector is built on first call and never changes, so indexes
// 0 to 5 stay Individual, Entity, Preparer, Fcc, Fiduciary, Equifax.
const std::vector<RubyProfileClass>& RubyProfileClasses() {
  static const std::vector<RubyProfileClass> classes = {
      {"Individual", "Individual.new", IndividualMethods(), true},
      {"Entity", "Entity.new", EntityMethods(), true},
      {"Preparer", "Preparer.new", PreparerMethods(), true},
      {"Fcc", "Fcc.new", FccMethods(), true},
      {"Fiduciary", "Fiduciary.new", FiduciaryMethods(), true},
      {"Equifax", "Equifax.new", EquifaxMethods(), false},
  };
  return classes;
}

// Uses at(), so an index of 6 or more throws std::out_of_range.
const std::string& RubyProfileClassText(size_t index) { return Texts().at(index); }

// Plain substring search: a trigger counts wherever it appears, including inside a comment, a
// string or a longer name such as "MyFcc.new". Classes come out in table order, each at most once,
// however often and in whatever order the triggers occur; e.g. "Equifax.new" followed by
// "Individual.new" yields Individual's class first. Empty calculations give an empty string.
std::string SelectProfileClasses(std::string_view calculations) {
  std::string selected;
  const auto& classes = RubyProfileClasses();
  for (size_t i = 0; i < classes.size(); ++i)
    if (calculations.find(classes[i].trigger) != std::string_view::npos) selected += Texts()[i];
  return selected;
}

// Built once on first call from the cached texts. Because its order differs from the table order,
// this text does not match a selection in which every trigger is present.
const std::string& AllProfileClasses() {
  // Individual, Preparer, Entity, Fiduciary, Equifax, Fcc, as indexes into the selection order.
  static const std::string all = [] {
    std::string text;
    constexpr std::array<size_t, 6> kFullOrder = {0, 2, 1, 4, 5, 3};
    for (size_t i : kFullOrder) text += Texts()[i];
    return text;
  }();
  return all;
}

}  // namespace quadrata
