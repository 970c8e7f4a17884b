// The LALR(1) table generator: the automaton of the real grammar (its state
// count, its one resolved conflict, which states reduce without a
// lookahead), the generated tables, and small grammars that tell LALR(1)
// from weaker and stronger constructions or that must fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front/gram.h"
#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

#include "front/gram_tables.inc"

const std::string kGenerator = std::string(ONECC_BINARY_DIR) + "/tools/lalrgen";

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the generator on `grammar` (written to a scratch file) with the
// listing on standard output; *tables and *tokens receive the tables and
// the token header when written.
RunResult generate(const std::string& grammar, std::string* tables = nullptr, std::string* tokens = nullptr) {
  std::string dir = scratch_dir();
  {
    std::ofstream out(dir + "/g.y");
    out << grammar;
  }
  RunResult r = run_command("'" + kGenerator + "' '" + dir + "/g.y' '" + dir + "/g.inc' --tokens '" + dir +
                            "/g_tokens.h' --listing -");
  if (tables != nullptr) *tables = read_file(dir + "/g.inc");
  if (tokens != nullptr) *tokens = read_file(dir + "/g_tokens.h");
  return r;
}

struct StateListing {
  std::vector<std::string> items;
  bool default_reduction = false;
  std::vector<std::string> actions;
};

// The states of a listing: item lines, then action lines.
std::vector<StateListing> states_of(const std::string& listing) {
  std::vector<StateListing> states;
  std::istringstream in(listing);
  std::string line;
  bool in_items = false;
  while (std::getline(in, line)) {
    if (line.rfind("state ", 0) == 0) {
      states.push_back({});
      in_items = true;
      continue;
    }
    if (states.empty()) continue;
    if (line.empty()) {
      in_items = false;
      continue;
    }
    if (in_items) {
      states.back().items.push_back(line.substr(2));
    } else {
      if (line.rfind("  default: reduce", 0) == 0) states.back().default_reduction = true;
      states.back().actions.push_back(line.substr(2));
    }
  }
  return states;
}

bool has_item(const StateListing& s, const std::string& prefix) {
  for (const std::string& item : s.items)
    if (item.rfind(prefix, 0) == 0) return true;
  return false;
}

class RealGrammar : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RunResult r = run_command("'" + kGenerator + "' '" ONECC_SOURCE_DIR "/front/gram.y' --listing -");
    status_ = r.status;
    listing_ = r.out;
  }
  static int status_;
  static std::string listing_;
};
int RealGrammar::status_ = -1;
std::string RealGrammar::listing_;

TEST_F(RealGrammar, Has500StatesAndOnlyTheDanglingElseConflict) {
  ASSERT_EQ(status_, 0);
  EXPECT_NE(listing_.find("states: 500\n"), std::string::npos);
  EXPECT_EQ(states_of(listing_).size(), 500u);
  EXPECT_NE(listing_.find("resolved conflicts: 1\n"
                          "  resolved: state "),
            std::string::npos);
  EXPECT_NE(listing_.find(" on ELSE: shift preferred to reducing selection_statement : IF '(' expression ')' "
                          "if_test statement\n"),
            std::string::npos);
  EXPECT_NE(listing_.find("conflicts: 0\n"), std::string::npos);
}

TEST_F(RealGrammar, IfStatementStateShiftsElseAndReducesOtherwise) {
  int found = 0;
  for (const StateListing& s : states_of(listing_)) {
    if (!has_item(s, "selection_statement : IF '(' expression ')' if_test statement .   [")) continue;
    ++found;
    EXPECT_FALSE(s.default_reduction);
    bool shifts_else = false, reduces_on_brace = false;
    for (const std::string& a : s.actions) {
      shifts_else |= a.rfind("ELSE shift ", 0) == 0;
      reduces_on_brace |= a.rfind("'}' reduce 201 ", 0) == 0;
      EXPECT_NE(a.rfind("ELSE reduce", 0), 0u) << a;
    }
    EXPECT_TRUE(shifts_else);
    EXPECT_TRUE(reduces_on_brace);
  }
  EXPECT_EQ(found, 1);
}

// Markers whose state has that one reduction as its only action run before
// the next token is read; the others need the lookahead to be chosen.
TEST_F(RealGrammar, DefaultReductionsAreTheStatesWithOneReductionOnly) {
  const std::vector<std::string> before = {"identifier : IDENTIFIER .",
                                           "if_test : .",
                                           "else_jump : .",
                                           "switch_start : .",
                                           "while_test : .",
                                           "do_top : .",
                                           "for_start : .",
                                           "case_entry : .",
                                           "default_entry : .",
                                           "carry_specifiers : .",
                                           "declare_initialized : .",
                                           "initializer_type : .",
                                           "open_brace : .",
                                           "element_type : .",
                                           "open_implicit_function : .",
                                           "open_struct : .",
                                           "open_struct_tag : .",
                                           "open_enum : .",
                                           "open_enum_tag : ."};
  const std::vector<std::string> after = {"open_function : .", "enter_block : .", "install_locals : .",
                                          "install_locals_stmts : .", "carry_element_type : ."};
  std::map<std::string, int> seen;
  for (const StateListing& s : states_of(listing_)) {
    for (const std::string& m : before)
      if (has_item(s, m + "   [")) {
        ++seen[m];
        EXPECT_TRUE(s.default_reduction) << m;
      }
    for (const std::string& m : after)
      if (has_item(s, m + "   [")) {
        ++seen[m];
        EXPECT_FALSE(s.default_reduction) << m;
      }
  }
  for (const std::string& m : before) EXPECT_GT(seen[m], 0) << m;
  for (const std::string& m : after) EXPECT_GT(seen[m], 0) << m;
}

TEST(GeneratedTables, CarryEachProductionsTextBesideItsRow) {
  std::string tables = read_file(ONECC_BINARY_DIR "/front/gram_tables.inc");
  ASSERT_FALSE(tables.empty());
  EXPECT_NE(tables.find("constexpr int kStates = 500;"), std::string::npos);
  for (const char* row : {"  // 1 accept : translation_unit END\n", "  // 14 argument_expression_list_opt : (empty)\n",
                          "  // 203 selection_statement : IF '(' expression ')' if_test statement ELSE else_jump "
                          "statement\n",
                          "  // 225 identifier : IDENTIFIER\n",
                          "  // 257 statement_list : statement_list declaration\n"})
    EXPECT_NE(tables.find(row), std::string::npos) << row;
}

// gram.cpp's text from its first action switch on, without comments and blanks.
std::string compact_switch_text() {
  std::string text = read_file(ONECC_SOURCE_DIR "/front/gram.cpp");
  size_t at = text.find("switch (prod)");
  EXPECT_NE(at, std::string::npos);
  std::string out;
  for (size_t i = at == std::string::npos ? text.size() : at; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (!isspace((unsigned char)text[i])) {
      out += text[i];
    }
  }
  return out;
}

// The productions whose case in the action switches holds nothing but
// `break;`.  A case with no statement of its own falls through into the next
// one's action, so it is not empty.
std::set<int> empty_cases_of_the_switch() {
  std::string text = compact_switch_text();
  // The next label "caseN:" or "default:" from `from`; *number gets N (-1 for default).
  auto next_label = [&](size_t from, int* number, size_t* body) {
    for (size_t at = from; at < text.size(); ++at) {
      if (text.compare(at, 8, "default:") == 0) {
        *number = -1;
        *body = at + 8;
        return at;
      }
      if (text.compare(at, 4, "case") != 0 || (at > 0 && (isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_')))
        continue;
      size_t colon = at + 4;
      while (colon < text.size() && isdigit((unsigned char)text[colon])) ++colon;
      if (colon == at + 4 || colon == text.size() || text[colon] != ':') continue;
      *number = std::stoi(text.substr(at + 4, colon - at - 4));
      *body = colon + 1;
      return at;
    }
    *number = -1;
    *body = text.size();
    return text.size();
  };
  std::set<int> empty;
  int number = -1;
  size_t body = 0;
  next_label(0, &number, &body);
  while (number >= 0) {
    int next_number = -1;
    size_t next_body = 0;
    size_t end = next_label(body, &next_number, &next_body);
    if (text.substr(body, end - body) == "break;") empty.insert(number);
    // A default ends one switch; the cases of the next one follow.
    while (next_number < 0 && next_body < text.size()) next_label(next_body, &next_number, &next_body);
    number = next_number;
    body = next_body;
  }
  return empty;
}

// The engine reduces the productions without an action (those gram.y marks
// with %pass) without calling the action switch, so the marks must name
// exactly the switch's empty cases, and the generated tables must say so.
TEST(GeneratedTables, ProductionsWithoutActionAreTheEmptyCasesOfTheSwitch) {
  std::set<int> empty = empty_cases_of_the_switch();
  EXPECT_GT(empty.size(), 40u);  // the expression chain alone has 17
  EXPECT_TRUE(empty.count(7) && empty.count(18) && empty.count(62) && empty.count(220));
  std::set<int> marked;
  std::istringstream grammar(read_file(ONECC_SOURCE_DIR "/front/gram.y"));
  for (std::string line; std::getline(grammar, line);) {
    std::istringstream words(line);
    std::string first, last;
    if (!(words >> first) || first.find_first_not_of("0123456789") != std::string::npos) continue;
    for (std::string w; words >> w;) last = w;
    if (last == "%pass") {
      EXPECT_TRUE(marked.insert(std::stoi(first)).second) << first;
    }
  }
  EXPECT_EQ(marked, empty);
  for (int prod = 1; prod <= yy_tables::kProductions; ++prod)
    EXPECT_EQ(yy_tables::prods[prod].has_action, empty.count(prod) == 0) << prod;
}

// The token header lists END and the declared tokens by code, whatever the
// order of their lines; a one-character token is its own code.
TEST(Generator, WritesTheTokenEnumeration) {
  std::string tokens;
  RunResult r = generate("%token B 300\n%token A 258\n1 start : S END\n2 S : A ';' B\n", nullptr, &tokens);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(tokens.find("enum YYTOKEN : int32_t {\n  END = 0,\n  A = 258,\n  B = 300,\n};\n"), std::string::npos)
      << tokens;
  EXPECT_EQ(tokens.find("';'"), std::string::npos);
}

// The production an action entry reduces by, or 0 for another kind.
int reduced_by(unsigned entry) {
  if (entry >= yy_tables::kReduceBase && entry < yy_tables::kRead) return int(entry - yy_tables::kReduceBase);
  if (entry >= yy_tables::kUnitBase && entry < yy_tables::kReduceBase) return int(entry - yy_tables::kUnitBase);
  return 0;
}

// The entries of the in-place kind are exactly the unit productions without
// an action.
TEST(GeneratedTables, UnitEntriesAreTheUnitProductionsWithoutAction) {
  for (int i = 0; i < yy_tables::kStates * yy_tables::kRowWidth; ++i) {
    const int prod = reduced_by(yy_tables::action[i]);
    if (prod == 0) continue;
    const yy_tables::Prod& rule = yy_tables::prods[prod];
    EXPECT_EQ(yy_tables::action[i] < yy_tables::kReduceBase, !rule.has_action && rule.length == 1) << prod;
  }
}

// The engine goes from a goto straight to the end of the chain of unit
// productions without an action that follows it.  That end must be where
// reducing them one at a time, as the action table says, arrives: for every
// goto and every lookahead column, not only for those the test inputs meet.
TEST(GeneratedTables, UnitChainsEndWhereStepwiseReductionsEnd) {
  using namespace yy_tables;
  int chains = 0;
  for (int below = 0; below < kStates * kRowWidth; below += kRowWidth) {
    for (int y = 0; y < kNonterminals; ++y) {
      if (go[below + y] == kNoGoto) {
        EXPECT_EQ(go_chain[below + y], kNoGoto);
        continue;
      }
      for (int column = 0; column < kColumns; ++column) {
        int z = y;
        for (int steps = 0;; ++steps) {
          ASSERT_LT(steps, kNonterminals);
          const unsigned entry = action[go[below + z] + column];
          if (entry < kUnitBase || entry >= kReduceBase) break;
          z = prods[entry - kUnitBase].lhs;
          chains += steps == 0;
        }
        const int chained = go_chain[below + y];
        EXPECT_EQ(chained >= 0 ? chained : go[below + chain_end[~chained + column]], go[below + z])
            << "state " << below / kRowWidth << ", nonterminal " << y << ", column " << column;
      }
    }
  }
  EXPECT_GT(chains, 100);
}

// After a shift into a state whose only action is a reduction, the engine
// runs the reductions of length 1 that follow over the shifting state, as
// the generator listed them.  The run must do what stepping through the
// action and goto tables does: for every shift the tables mark so.
TEST(GeneratedTables, RunsAfterShiftsDoWhatStepwiseReductionsDo) {
  using namespace yy_tables;
  int runs_seen = 0;
  for (int below = 0; below < kStates * kRowWidth; below += kRowWidth) {
    for (int column = 0; column < kColumns; ++column) {
      const unsigned entry = action[below + column];
      if (entry < kRunBase || entry >= kUnitBase) continue;
      ++runs_seen;
      const yy_tables::Run& run = runs[entry - kRunBase];
      std::vector<int> listed;
      for (int prod : run.actions)
        if (prod != 0) listed.push_back(prod);
      // The shifted state reduces one production in every column.
      const int first = reduced_by(action[run.shifted]);
      ASSERT_NE(first, 0);
      for (int c = 0; c < kColumns; ++c) ASSERT_EQ(action[run.shifted + c], action[run.shifted]);
      ASSERT_GT(prods[first].length, 0);
      std::vector<int> actions;
      int state = run.shifted, reduce = 0;
      for (int steps = 0;; ++steps) {
        ASSERT_LT(steps, kStates);
        const int prod = reduced_by(action[state + kNoLookahead]);
        if (prod == 0 || prods[prod].length == 0) break;
        if (prods[prod].length > 1) {
          reduce = prod;
          break;
        }
        if (prods[prod].has_action) {
          if (actions.size() == listed.size()) break;
          actions.push_back(prod);
        }
        state = go[below + prods[prod].lhs];
      }
      EXPECT_EQ(actions, listed) << "state " << below / kRowWidth << ", column " << column;
      EXPECT_EQ(run.reduce, reduce);
      if (reduce == 0) {
        EXPECT_EQ(run.state, state);
      }
    }
  }
  EXPECT_GT(runs_seen, 100);
}

struct ToyCase {
  const char* name;
  std::string grammar;
  int status;
  std::vector<std::string> listing_has;  // lines of the listing's head
  std::string error_has;
};

const ToyCase kToys[] = {
    {"ambiguous_sum_fails",
     "%token ID 258\n1 start : E END\n2 E : E '+' E\n3 E : ID\n", 1,
     {"conflicts: 1"}, "shift/reduce conflict with E : E '+' E"},
    // Not SLR(1) (FOLLOW(R) holds '='), but LALR(1): the reduction R : L on
    // '=' is not in the merged lookahead set.
    {"lalr_but_not_slr",
     "%token ID 258\n1 start : S END\n2 S : L '=' R\n3 S : R\n4 L : '*' R\n5 L : ID\n6 R : L\n", 0,
     {"states: 11", "resolved conflicts: 0", "conflicts: 0"}, ""},
    // LR(1) but not LALR(1): merging the two states after 'c' mixes their lookaheads.
    {"lr1_but_not_lalr",
     "1 start : S END\n2 S : 'a' A 'd'\n3 S : 'b' B 'd'\n4 S : 'a' B 'e'\n5 S : 'b' A 'e'\n6 A : 'c'\n"
     "7 B : 'c'\n",
     1, {"states: 14", "conflicts: 2"}, "reduce/reduce conflict between A : 'c' and B : 'c'"},
    {"dangling_else_resolved",
     "%token IF 258\n%token ELSE 259\n%prefer-shift ELSE 3\n1 start : S END\n2 S : 'x'\n3 S : IF S\n"
     "4 S : IF S ELSE S\n",
     0, {"states: 8", "resolved conflicts: 1", "conflicts: 0", "default reductions: 3"}, ""},
    {"dangling_else_unresolved",
     "%token IF 258\n%token ELSE 259\n1 start : S END\n2 S : 'x'\n3 S : IF S\n4 S : IF S ELSE S\n", 1,
     {"conflicts: 1"}, "on ELSE: shift/reduce conflict with S : IF S"},
    {"preference_that_resolves_nothing",
     "%token IF 258\n%prefer-shift IF 2\n1 start : S END\n2 S : 'x'\n", 1, {}, "resolves no conflict"},
    {"preference_for_another_production",
     "%token IF 258\n%token ELSE 259\n%prefer-shift ELSE 2\n1 start : S END\n2 S : 'x'\n3 S : IF S\n"
     "4 S : IF S ELSE S\n",
     1, {}, "shift/reduce conflict with S : IF S"},
    {"shared_token_code", "%token A 258\n%token B 258\n1 start : S END\n2 S : A B\n", 1, {}, "share a code"},
    {"undefined_nonterminal", "1 start : S END\n2 S : T\n", 1, {}, "nonterminal T has no production"},
    {"misnumbered_production", "1 start : S END\n3 S : 'x'\n", 1, {}, "numbered"},
    {"start_without_end", "1 start : S\n2 S : 'x'\n", 1, {}, "production 1"},
    {"pass_on_the_start", "1 start : S END %pass\n2 S : 'x'\n", 1, {}, "%pass marks the start production"},
    {"pass_inside_a_production", "1 start : S END\n2 S : %pass 'x'\n", 1, {}, "bad symbol %pass"},
    {"unit_chain_without_actions",
     "1 start : A END\n2 A : A '+' B\n3 A : B %pass\n4 B : C %pass\n5 C : 'x'\n", 0, {"conflicts: 0"}, ""},
};

class Toy : public testing::TestWithParam<ToyCase> {};

TEST_P(Toy, BuildsOrFails) {
  const ToyCase& c = GetParam();
  std::string tables;
  RunResult r = generate(c.grammar, &tables);
  EXPECT_EQ(r.status, c.status) << r.err;
  for (const std::string& line : c.listing_has) {
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line;
  }
  if (!c.error_has.empty()) {
    EXPECT_NE(r.err.find(c.error_has), std::string::npos) << r.err;
  }
  // Tables only when the grammar builds cleanly.
  EXPECT_EQ(tables.empty(), c.status != 0);
}

INSTANTIATE_TEST_SUITE_P(Grammars, Toy, testing::ValuesIn(kToys),
                         [](const testing::TestParamInfo<ToyCase>& info) { return std::string(info.param.name); });

}  // namespace
