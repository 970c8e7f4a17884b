// lalrgen: the LALR(1) table generator behind onecc's parser.
//
// It reads a grammar file (token lines and numbered productions, see
// front/gram.y), builds the LR(0) automaton, computes LALR(1) lookahead sets
// by propagating them to a fixed point over the automaton (inside a state
// from an item to the closure items it adds, and from an item to its
// successor across each transition), and writes dense tables for the parse
// engine: the action of each state on each terminal (and with no lookahead
// held), the goto of each state on each nonterminal, each production's left
// side, length and whether it has an action (a production line that ends in
// %pass has none: it passes its first symbol's value on), where each goto ends after the unit productions without an
// action that follow it, so that the engine skips such chains in one step,
// and, for each shift into a state that only reduces, the run of reductions
// that follows it, as far as it is known beforehand; and the symbol that
// enters each state, so that the engine can read what stands on its stack.
//
// A state has a default reduction only when its one and only action is a
// single reduction; every other state needs the lookahead, and a terminal
// missing from its list is a syntax error at once.  Conflicts fail the run,
// except a shift/reduce conflict that the grammar names with %prefer-shift
// (the dangling else), which is resolved by shifting.
//
// It also writes the token enumeration (YYTOKEN, from the %token lines)
// that the scanner and the parser include, so that the codes are written in
// the grammar alone.
//
//   lalrgen GRAMMAR [TABLES.inc] [--tokens HEADER] [--listing FILE]     (FILE "-" is stdout)
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kMaxTerminals = 256;
using TermSet = std::bitset<kMaxTerminals>;

struct Symbol {
  std::string name;
  bool terminal = false;
  int code = -1;  // token code, terminals only
};

struct Production {
  int number = 0;
  int lhs = 0;           // symbol index
  std::vector<int> rhs;  // symbol indices
  int line = 0;
};

struct Grammar {
  std::vector<Symbol> symbols;
  std::map<std::string, int> by_name;
  std::vector<Production> prods;  // prods[0] unused; prods[n].number == n
  int prefer_shift_token = -1;    // symbol index
  int prefer_shift_prod = 0;
  std::vector<bool> no_action;    // by production: it has no translation action
  std::vector<int> terminals;     // symbol index by terminal number
  std::vector<int> nonterminals;  // symbol index by nonterminal number
  std::vector<int> number;        // symbol index -> terminal or nonterminal number
};

struct Item {
  int prod;
  int dot;
  bool operator<(const Item& o) const { return prod != o.prod ? prod < o.prod : dot < o.dot; }
  bool operator==(const Item& o) const { return prod == o.prod && dot == o.dot; }
};

struct State {
  std::vector<Item> items;  // kernel first, then the closure items
  size_t kernel_size = 0;
  std::vector<TermSet> la;  // lookahead set of each item
  std::map<int, int> next;  // symbol index -> target state
};

// An edge along which lookaheads flow: into item `to` of state `to_state`
// goes `first`, plus the lookaheads of item `from` when `pass` is set.
struct Flow {
  int from_state, from;
  int to_state, to;
  TermSet first;
  bool pass;
};

enum ActionKind : int { ACT_SHIFT, ACT_REDUCE };

struct Action {
  int term;  // terminal number
  ActionKind kind;
  int target;  // state or production
};

struct Automaton {
  std::vector<State> states;
  std::vector<std::vector<Action>> actions;  // by state, sorted by terminal
  std::vector<int> default_reduction;        // by state, 0 for none
  std::vector<std::string> resolved;         // notes on resolved conflicts
  std::vector<std::string> conflicts;        // unresolved: the run fails
};

[[noreturn]] void die(const std::string& text) {
  fprintf(stderr, "lalrgen: %s\n", text.c_str());
  exit(1);
}

// ---------------------------------------------------------------------------
// Reading the grammar

int intern(Grammar& g, const std::string& name, bool terminal, int code) {
  auto it = g.by_name.find(name);
  if (it != g.by_name.end()) return it->second;
  g.symbols.push_back({name, terminal, code});
  g.by_name[name] = int(g.symbols.size()) - 1;
  return int(g.symbols.size()) - 1;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool is_number(const std::string& w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A quoted character such as '+' is the terminal whose code is the character.
bool is_char_literal(const std::string& w) { return w.size() == 3 && w[0] == '\'' && w[2] == '\''; }

Grammar read_grammar(const std::string& path) {
  std::ifstream in(path);
  if (!in) die("cannot open " + path);
  Grammar g;
  intern(g, "END", true, 0);
  std::string line;
  std::vector<std::pair<int, std::vector<std::string>>> prod_lines;
  std::vector<std::string> prefer;
  std::vector<int> no_action;  // the productions marked %pass
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    std::vector<std::string> w = split(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::string where = path + ":" + std::to_string(lineno) + ": ";
    if (w[0] == "%token") {
      if (w.size() != 3 || !is_number(w[2])) die(where + "expected %token NAME CODE");
      int code = atoi(w[2].c_str());
      if (code < 256 || code > 32767) die(where + "token codes run from 256 to 32767");
      if (g.by_name.count(w[1])) die(where + "token " + w[1] + " declared twice");
      intern(g, w[1], true, code);
      continue;
    }
    if (w[0] == "%prefer-shift") {
      if (w.size() != 3 || !is_number(w[2])) die(where + "expected %prefer-shift TOKEN PRODUCTION");
      prefer = {w[1], w[2], std::to_string(lineno)};
      continue;
    }
    if (!is_number(w[0]) || w.size() < 3 || w[2] != ":") die(where + "expected NUMBER lhs : rhs...");
    if (w.back() == "%pass") {
      if (atoi(w[0].c_str()) == 1) die(where + "%pass marks the start production");
      no_action.push_back(atoi(w[0].c_str()));
      w.pop_back();
    }
    prod_lines.push_back({lineno, w});
  }
  // Every symbol not declared as a token and not a character is a nonterminal.
  g.prods.resize(1);
  for (auto& [ln, w] : prod_lines) {
    std::string where = path + ":" + std::to_string(ln) + ": ";
    Production p;
    p.number = atoi(w[0].c_str());
    p.line = ln;
    if (p.number != int(g.prods.size())) die(where + "productions must be numbered 1, 2, 3, ... in order");
    auto it = g.by_name.find(w[1]);
    if (it != g.by_name.end() && g.symbols[it->second].terminal) die(where + w[1] + " is a token");
    p.lhs = intern(g, w[1], false, -1);
    for (size_t i = 3; i < w.size(); ++i) {
      if (is_char_literal(w[i])) {
        p.rhs.push_back(intern(g, w[i], true, (unsigned char)w[i][1]));
      } else if (w[i][0] == '\'' || w[i][0] == '%') {
        die(where + "bad symbol " + w[i]);
      } else {
        auto s = g.by_name.find(w[i]);
        p.rhs.push_back(s != g.by_name.end() ? s->second : intern(g, w[i], false, -1));
      }
    }
    g.prods.push_back(p);
  }
  if (g.prods.size() < 2) die(path + ": no productions");
  // Production 1 is the augmented start: S' : S END.
  const Production& start = g.prods[1];
  if (start.rhs.size() != 2 || start.rhs[1] != 0) die(path + ": production 1 must be `start : symbol END`");
  for (auto& p : g.prods)
    for (int s : p.rhs)
      if (s == 0 && &p != &g.prods[1]) die(path + ":" + std::to_string(p.line) + ": END only ends production 1");
  std::vector<bool> defined(g.symbols.size(), false);
  for (size_t i = 1; i < g.prods.size(); ++i) defined[g.prods[i].lhs] = true;
  for (size_t s = 0; s < g.symbols.size(); ++s)
    if (!g.symbols[s].terminal && !defined[s]) die(path + ": nonterminal " + g.symbols[s].name + " has no production");
  if (!prefer.empty()) {
    auto it = g.by_name.find(prefer[0]);
    if (it == g.by_name.end() || !g.symbols[it->second].terminal)
      die(path + ":" + prefer[2] + ": %prefer-shift names an unknown token");
    g.prefer_shift_token = it->second;
    g.prefer_shift_prod = atoi(prefer[1].c_str());
    if (g.prefer_shift_prod < 1 || g.prefer_shift_prod >= int(g.prods.size()))
      die(path + ":" + prefer[2] + ": %prefer-shift names an unknown production");
  }
  g.no_action.assign(g.prods.size(), false);
  for (int prod : no_action) g.no_action[size_t(prod)] = true;
  g.number.assign(g.symbols.size(), -1);
  for (size_t s = 0; s < g.symbols.size(); ++s) {
    auto& list = g.symbols[s].terminal ? g.terminals : g.nonterminals;
    g.number[s] = int(list.size());
    list.push_back(int(s));
  }
  if (g.terminals.size() > size_t(kMaxTerminals)) die(path + ": too many terminals");
  std::map<int, std::string> by_code;
  for (int t : g.terminals) {
    auto [it, fresh] = by_code.insert({g.symbols[t].code, g.symbols[t].name});
    if (!fresh) die(path + ": tokens " + it->second + " and " + g.symbols[t].name + " share a code");
  }
  return g;
}

// ---------------------------------------------------------------------------
// FIRST sets and nullability

struct First {
  std::vector<TermSet> first;  // by symbol index
  std::vector<bool> nullable;
};

First compute_first(const Grammar& g) {
  First f;
  f.first.assign(g.symbols.size(), TermSet());
  f.nullable.assign(g.symbols.size(), false);
  for (size_t s = 0; s < g.symbols.size(); ++s)
    if (g.symbols[s].terminal) f.first[s].set(g.number[s]);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 1; i < g.prods.size(); ++i) {
      const Production& p = g.prods[i];
      TermSet add;
      bool all_nullable = true;
      for (int s : p.rhs) {
        add |= f.first[s];
        if (!f.nullable[s]) {
          all_nullable = false;
          break;
        }
      }
      if ((f.first[p.lhs] | add) != f.first[p.lhs]) {
        f.first[p.lhs] |= add;
        changed = true;
      }
      if (all_nullable && !f.nullable[p.lhs]) {
        f.nullable[p.lhs] = true;
        changed = true;
      }
    }
  }
  return f;
}

// FIRST of rhs[from..] of production p; *nullable tells whether it derives empty.
TermSet first_of_rest(const Grammar& g, const First& f, int prod, size_t from, bool* nullable) {
  TermSet out;
  const std::vector<int>& rhs = g.prods[prod].rhs;
  for (size_t i = from; i < rhs.size(); ++i) {
    out |= f.first[rhs[i]];
    if (!f.nullable[rhs[i]]) {
      *nullable = false;
      return out;
    }
  }
  *nullable = true;
  return out;
}

// ---------------------------------------------------------------------------
// The LR(0) automaton

int next_symbol(const Grammar& g, const Item& it) {
  const std::vector<int>& rhs = g.prods[it.prod].rhs;
  return size_t(it.dot) < rhs.size() ? rhs[it.dot] : -1;
}

void close_items(const Grammar& g, const std::vector<std::vector<int>>& prods_of, State& st) {
  std::vector<bool> added(g.symbols.size(), false);
  for (size_t i = 0; i < st.items.size(); ++i) {
    int s = next_symbol(g, st.items[i]);
    if (s < 0 || g.symbols[s].terminal || added[s]) continue;
    added[s] = true;
    for (int p : prods_of[s]) {
      Item ni{p, 0};
      if (std::find(st.items.begin(), st.items.end(), ni) == st.items.end()) st.items.push_back(ni);
    }
  }
}

std::vector<State> build_lr0(const Grammar& g) {
  std::vector<std::vector<int>> prods_of(g.symbols.size());
  for (size_t i = 1; i < g.prods.size(); ++i) prods_of[g.prods[i].lhs].push_back(int(i));
  std::vector<State> states;
  std::map<std::vector<Item>, int> by_kernel;
  State start;
  start.items = {{1, 0}};
  start.kernel_size = 1;
  by_kernel[start.items] = 0;
  close_items(g, prods_of, start);
  states.push_back(start);
  for (size_t si = 0; si < states.size(); ++si) {
    // Successor kernels by symbol, in order of first appearance.
    std::vector<int> order;
    std::map<int, std::vector<Item>> kernels;
    for (const Item& it : states[si].items) {
      int s = next_symbol(g, it);
      if (s < 0) continue;
      if (!kernels.count(s)) order.push_back(s);
      kernels[s].push_back({it.prod, it.dot + 1});
    }
    for (int s : order) {
      std::vector<Item> k = kernels[s];
      std::sort(k.begin(), k.end());
      auto found = by_kernel.find(k);
      int target;
      if (found != by_kernel.end()) {
        target = found->second;
      } else {
        State ns;
        ns.items = k;
        ns.kernel_size = k.size();
        close_items(g, prods_of, ns);
        target = int(states.size());
        by_kernel[k] = target;
        states.push_back(ns);
      }
      states[si].next[s] = target;
    }
  }
  return states;
}

// ---------------------------------------------------------------------------
// LALR(1) lookaheads

void compute_lookaheads(const Grammar& g, std::vector<State>& states) {
  First f = compute_first(g);
  std::vector<Flow> flows;
  for (size_t si = 0; si < states.size(); ++si) {
    State& st = states[si];
    st.la.assign(st.items.size(), TermSet());
    for (size_t i = 0; i < st.items.size(); ++i) {
      const Item& it = st.items[i];
      int s = next_symbol(g, it);
      if (s < 0) continue;
      // Across the transition on s.
      int t = st.next.at(s);
      const State& ts = states[t];
      Item moved{it.prod, it.dot + 1};
      size_t ti = size_t(std::find(ts.items.begin(), ts.items.end(), moved) - ts.items.begin());
      flows.push_back({int(si), int(i), t, int(ti), TermSet(), true});
      if (g.symbols[s].terminal) continue;
      // Into the closure items B -> . gamma that s = B adds.
      bool nullable = false;
      TermSet first = first_of_rest(g, f, it.prod, size_t(it.dot) + 1, &nullable);
      for (size_t j = 0; j < st.items.size(); ++j)
        if (st.items[j].dot == 0 && g.prods[st.items[j].prod].lhs == s)
          flows.push_back({int(si), int(i), int(si), int(j), first, nullable});
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const Flow& fl : flows) {
      TermSet& to = states[fl.to_state].la[fl.to];
      TermSet add = fl.first;
      if (fl.pass) add |= states[fl.from_state].la[fl.from];
      if ((to | add) != to) {
        to |= add;
        changed = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Actions

std::string item_text(const Grammar& g, const Item& it) {
  const Production& p = g.prods[it.prod];
  std::string s = g.symbols[p.lhs].name + " :";
  for (size_t i = 0; i <= p.rhs.size(); ++i) {
    if (int(i) == it.dot) s += " .";
    if (i < p.rhs.size()) s += " " + g.symbols[p.rhs[i]].name;
  }
  return s;
}

std::string prod_text(const Grammar& g, int prod) {
  const Production& p = g.prods[prod];
  std::string s = g.symbols[p.lhs].name + " :";
  if (p.rhs.empty()) s += " (empty)";
  for (int r : p.rhs) s += " " + g.symbols[r].name;
  return s;
}

Automaton build_automaton(const Grammar& g) {
  Automaton a;
  a.states = build_lr0(g);
  compute_lookaheads(g, a.states);
  size_t nstates = a.states.size();
  a.actions.resize(nstates);
  a.default_reduction.assign(nstates, 0);
  bool prefer_used = false;
  for (size_t si = 0; si < nstates; ++si) {
    const State& st = a.states[si];
    std::map<int, Action> by_term;
    bool has_shift = false;
    std::vector<int> reductions;
    for (auto& [sym, target] : st.next) {
      if (!g.symbols[sym].terminal) continue;
      has_shift = true;
      by_term[g.number[sym]] = {g.number[sym], ACT_SHIFT, target};
    }
    for (size_t i = 0; i < st.items.size(); ++i) {
      const Item& it = st.items[i];
      if (next_symbol(g, it) >= 0) continue;
      reductions.push_back(it.prod);
      for (int t = 0; t < int(g.terminals.size()); ++t) {
        if (!st.la[i].test(t)) continue;
        auto found = by_term.find(t);
        if (found == by_term.end()) {
          by_term[t] = {t, ACT_REDUCE, it.prod};
          continue;
        }
        Action& old = found->second;
        const std::string& tname = g.symbols[g.terminals[t]].name;
        std::string where = "state " + std::to_string(si) + " on " + tname + ": ";
        if (old.kind == ACT_SHIFT && g.terminals[t] == g.prefer_shift_token && it.prod == g.prefer_shift_prod) {
          a.resolved.push_back(where + "shift preferred to reducing " + prod_text(g, it.prod));
          prefer_used = true;
          continue;
        }
        if (old.kind == ACT_SHIFT)
          a.conflicts.push_back(where + "shift/reduce conflict with " + prod_text(g, it.prod));
        else
          a.conflicts.push_back(where + "reduce/reduce conflict between " + prod_text(g, old.target) + " and " +
                                prod_text(g, it.prod));
      }
    }
    for (auto& [t, act] : by_term) a.actions[si].push_back(act);
    // Only a state whose only action is one reduction reduces without a lookahead.
    if (!has_shift && reductions.size() == 1) a.default_reduction[si] = reductions[0];
  }
  if (g.prefer_shift_token >= 0 && !prefer_used)
    a.conflicts.push_back("%prefer-shift " + g.symbols[g.prefer_shift_token].name + " " +
                          std::to_string(g.prefer_shift_prod) + " resolves no conflict");
  return a;
}

// ---------------------------------------------------------------------------
// Output

std::string c_comment(std::string s) {
  // A production text never holds "*/", but a quoted '*' followed by '/' could.
  for (size_t i = 0; (i = s.find("*/", i)) != std::string::npos;) s.replace(i, 2, "* /");
  return s;
}

void write_listing(const Grammar& g, const Automaton& a, FILE* out) {
  fprintf(out, "states: %zu\n", a.states.size());
  fprintf(out, "resolved conflicts: %zu\n", a.resolved.size());
  for (const std::string& r : a.resolved) fprintf(out, "  resolved: %s\n", r.c_str());
  fprintf(out, "conflicts: %zu\n", a.conflicts.size());
  for (const std::string& c : a.conflicts) fprintf(out, "  conflict: %s\n", c.c_str());
  size_t ndefault = 0;
  for (int d : a.default_reduction) ndefault += d != 0;
  fprintf(out, "default reductions: %zu\n", ndefault);
  for (size_t si = 0; si < a.states.size(); ++si) {
    const State& st = a.states[si];
    fprintf(out, "\nstate %zu\n", si);
    for (size_t i = 0; i < st.items.size(); ++i) {
      if (i >= st.kernel_size && st.items[i].dot == 0 && next_symbol(g, st.items[i]) >= 0) continue;
      fprintf(out, "  %s", item_text(g, st.items[i]).c_str());
      if (next_symbol(g, st.items[i]) < 0) {
        fprintf(out, "   [");
        const char* sep = "";
        for (int t = 0; t < int(g.terminals.size()); ++t)
          if (st.la[i].test(t)) {
            fprintf(out, "%s%s", sep, g.symbols[g.terminals[t]].name.c_str());
            sep = " ";
          }
        fprintf(out, "]");
      }
      fprintf(out, "\n");
    }
    fprintf(out, "\n");
    if (a.default_reduction[si] != 0) {
      fprintf(out, "  default: reduce %d (%s)\n", a.default_reduction[si], prod_text(g, a.default_reduction[si]).c_str());
    } else {
      for (const Action& act : a.actions[si]) {
        const char* name = g.symbols[g.terminals[act.term]].name.c_str();
        if (act.kind == ACT_SHIFT)
          fprintf(out, "  %s shift %d\n", name, act.target);
        else
          fprintf(out, "  %s reduce %d (%s)\n", name, act.target, prod_text(g, act.target).c_str());
      }
    }
    for (auto& [sym, target] : st.next)
      if (!g.symbols[sym].terminal) fprintf(out, "  %s goto %d\n", g.symbols[sym].name.c_str(), target);
  }
}

// The text before element i of a number list: 20 to a line.
const char* list_sep(size_t i) { return i == 0 ? "\n    " : i % 20 == 0 ? ",\n    " : ", "; }

// Writes one row of a flat table, 20 numbers to a line.
void write_row(FILE* out, const std::vector<int>& row) {
  for (size_t i = 0; i < row.size(); ++i) fprintf(out, "%s%d", i == 0 ? "    " : i % 20 == 0 ? ",\n    " : ", ", row[i]);
  fprintf(out, ",\n");
}

// Plain action values while the tables are built: a state shifts, a
// negative value reduces by that production, and these special values, above
// every state number.
constexpr int kAccept = 32765, kError = 32766, kRead = 32767;

// The dense action row of state si (see write_tables).
std::vector<int> action_row(const Automaton& a, size_t si, size_t nterms) {
  std::vector<int> row(nterms + 2, kError);
  if (a.default_reduction[si] != 0) {
    // Production 1, `start : symbol END`, accepts.
    std::fill(row.begin(), row.end(), a.default_reduction[si] == 1 ? kAccept : -a.default_reduction[si]);
    return row;
  }
  for (const Action& act : a.actions[si]) {
    if (act.kind == ACT_SHIFT && act.target == 0) die("a shift into the start state");
    row[size_t(act.term)] = act.kind == ACT_SHIFT ? act.target : act.target == 1 ? kAccept : -act.target;
  }
  row[nterms + 1] = kRead;
  return row;
}

// A unit production without an action: Y : X passes X's value on, and
// reducing it only replaces the state on top.
bool is_unit_without_action(const Grammar& g, int prod) { return g.no_action[size_t(prod)] && g.prods[size_t(prod)].rhs.size() == 1; }

// Chains of unit productions without an action.  Reducing such a production
// Y : X over state B only replaces the state on top, with go(B, Y), whose
// action on the same lookahead column may reduce another one, and so on.  So
// where a reduction to Y over B on column c really ends depends on B, Y and
// c alone: in go(B, Z), Z the nonterminal reached last (Y itself when no
// such production follows).  The generator computes Z for every goto (B, Y)
// and every column; gotos with equal rows of Z share one row, and a goto
// after which no column moves needs none.
struct Chains {
  std::vector<std::vector<int>> row_of;  // by state B and nonterminal Y: the row, or -1 for none
  std::vector<std::vector<int>> end;     // by row and column: Z (a nonterminal number)
};

Chains unit_chains(const Grammar& g, const Automaton& a, const std::vector<std::vector<int>>& rows, size_t nterms) {
  size_t nstates = a.states.size();
  // The left side (symbol index) of the unit production without an action
  // that `act` reduces, or -1.
  auto unit_lhs = [&](int act) { return act < 0 && is_unit_without_action(g, -act) ? g.prods[size_t(-act)].lhs : -1; };
  Chains chains;
  std::map<std::vector<int>, int> seen;
  chains.row_of.assign(nstates, std::vector<int>(g.nonterminals.size(), -1));
  for (size_t b = 0; b < nstates; ++b) {
    for (auto& [sym, target] : a.states[b].next) {
      if (g.symbols[sym].terminal) continue;
      std::vector<int> end(nterms + 2);
      bool moves = false;
      for (size_t c = 0; c < nterms + 2; ++c) {
        int z = sym;
        size_t steps = 0;
        for (int st = target, y; (y = unit_lhs(rows[size_t(st)][c])) >= 0; st = a.states[b].next.at(y)) {
          if (++steps > g.nonterminals.size()) die("a cycle of unit productions");
          z = y;
        }
        end[c] = g.number[z];
        moves = moves || z != sym;
      }
      if (!moves) continue;
      auto [it, fresh] = seen.insert({end, int(chains.end.size())});
      if (fresh) chains.end.push_back(end);
      chains.row_of[b][size_t(g.number[sym])] = it->second;
    }
  }
  return chains;
}

// What follows a shift into a state whose only action is one reduction (not
// the accept; not of an empty production, whose entry stays above that
// state): that state reads no token and decides nothing, and the reduction
// pops its entry, so the engine pushes the token and goes on without looking
// at the state it would have pushed.  While the reductions that follow are of
// productions of length 1, each replaces only the entry on top, over the
// state that shifted the token, so the generator knows them beforehand: the
// run lists those with an action (at most kRunActions), in order, and the
// state it ends in (one that reads a token, or whose reduction is not of
// length 1 or would be one action too many).  When that last reduction pops
// more than the token's entry, its goto depends on the stack, and the run
// ends by reducing it.
constexpr size_t kRunActions = 2;

struct Run {
  int shifted;               // the state the shift enters
  std::vector<int> actions;  // the productions reduced in place whose actions run, in order
  int state;                 // where the run ends ...
  int reduce;                // ... or 0: the production it ends by reducing
  bool operator<(const Run& o) const {
    return std::tie(shifted, actions, state, reduce) < std::tie(o.shifted, o.actions, o.state, o.reduce);
  }
};

Run run_after_shift(const Grammar& g, const Automaton& a, size_t below, int shifted) {
  Run run{shifted, {}, shifted, 0};
  for (size_t steps = 0;; ++steps) {
    int prod = a.default_reduction[size_t(run.state)];
    if (prod <= 1) break;  // it reads a token, or accepts
    const Production& p = g.prods[size_t(prod)];
    if (p.rhs.empty()) {
      if (steps == 0) die("a shift into a state that reduces an empty production");
      break;
    }
    if (p.rhs.size() > 1) {
      run.reduce = prod;
      break;
    }
    if (steps > a.states.size()) die("a cycle of reductions of length 1");
    if (!g.no_action[size_t(prod)]) {
      if (run.actions.size() == kRunActions) break;
      run.actions.push_back(prod);
    }
    run.state = a.states[below].next.at(p.lhs);
  }
  return run;
}

// The tables are dense, so that the engine decides each step with one array
// read.  A state is named by the offset of its rows, state * kRowWidth: its
// row of actions in `action` and its row of gotos in `go` are that wide, so
// the engine finds both without a multiplication, and keeps these offsets on
// its state stack.  The action row has two columns beyond the terminals: one
// for a token code that is no terminal (an error everywhere) and one for "no
// lookahead held", where a state with a default reduction has that reduction
// and every other state says to read a token.  A default-reduction state has
// its reduction in every column, so that with a lookahead in hand one read
// decides too.  An action entry tells its kind by its range, and the index
// within the range is the entry less the range's base.
void write_tables(const Grammar& g, const Automaton& a, FILE* out, const std::string& source) {
  const size_t nstates = a.states.size();
  const size_t nterms = g.terminals.size();
  const size_t nnt = g.nonterminals.size();
  const size_t nprods = g.prods.size() - 1;
  int max_code = 0;
  for (int t : g.terminals) max_code = std::max(max_code, g.symbols[t].code);
  const int kNoTerminal = int(nterms), kNoLookahead = int(nterms) + 1;
  const size_t width = std::max(nterms + 2, nnt);
  std::vector<std::vector<int>> rows(nstates);
  for (size_t si = 0; si < nstates; ++si) rows[si] = action_row(a, si, nterms);
  // The runs after shifts.
  std::map<Run, int> run_index;
  std::vector<Run> runs;
  std::vector<std::vector<int>> run_of(nstates, std::vector<int>(nterms + 2, -1));
  for (size_t si = 0; si < nstates; ++si) {
    for (size_t c = 0; c < nterms + 2; ++c) {
      const int act = rows[si][c];
      if (act <= 0 || act >= int(nstates)) continue;
      const int prod = a.default_reduction[size_t(act)];
      if (prod <= 1 || g.prods[size_t(prod)].rhs.empty()) continue;
      auto [it, fresh] = run_index.insert({run_after_shift(g, a, si, act), int(runs.size())});
      if (fresh) runs.push_back(it->first);
      run_of[si][c] = it->second;
    }
  }
  // The ranges of action entries.
  const size_t shift_end = nstates * width, accept = shift_end, error = shift_end + 1, run_base = shift_end + 2,
               unit_base = run_base + runs.size(), reduce_base = unit_base + nprods + 1,
               read = reduce_base + nprods + 1;
  if (read > 0x7fffffff || nstates >= size_t(kAccept)) die("too many states, productions or runs for the tables");
  if (nnt > 127) die("too many nonterminals for 8-bit tables");
  auto offset = [&](int state) { return size_t(state) * width; };
  fprintf(out, "// Parser tables generated by tools/lalrgen from %s; do not edit.\n", source.c_str());
  fprintf(out, "namespace yy_tables {\n\n");
  fprintf(out, "constexpr int kStates = %zu;\n", nstates);
  fprintf(out, "constexpr int kProductions = %zu;\n", nprods);
  fprintf(out, "constexpr int kTerminals = %zu;\n", nterms);
  fprintf(out, "constexpr int kNonterminals = %zu;\n", nnt);
  fprintf(out, "constexpr int kMaxCode = %d;\n\n", max_code);
  fprintf(out, "// Columns of the action table: the terminals, then these two.\n");
  fprintf(out, "constexpr int kNoTerminal = %d;   // a token code that no production knows\n", kNoTerminal);
  fprintf(out, "constexpr int kNoLookahead = %d;  // no lookahead is held\n", kNoLookahead);
  fprintf(out, "constexpr int kColumns = %d;\n\n", kNoLookahead + 1);
  fprintf(out, "// A state is named by the offset of its rows in `action` and `go`:\n");
  fprintf(out, "// state * kRowWidth.\n");
  fprintf(out, "constexpr int kRowWidth = %zu;\n\n", width);
  fprintf(out, "// Action entries, by range: below kShiftEnd, shift to the state of that\n");
  fprintf(out, "// offset; from kRunBase, shift and then runs[entry - kRunBase]; from\n");
  fprintf(out, "// kUnitBase, reduce by production entry - kUnitBase, a unit production\n");
  fprintf(out, "// without an action; from kReduceBase, reduce by production entry -\n");
  fprintf(out, "// kReduceBase; kAccept reduces production 1 (the input is accepted), kError\n");
  fprintf(out, "// is a syntax error, kRead asks for a token.\n");
  fprintf(out, "constexpr unsigned kShiftEnd = %zu;\n", shift_end);
  fprintf(out, "constexpr unsigned kAccept = %zu;\n", accept);
  fprintf(out, "constexpr unsigned kError = %zu;\n", error);
  fprintf(out, "constexpr unsigned kRunBase = %zu;\n", run_base);
  fprintf(out, "constexpr unsigned kUnitBase = %zu;\n", unit_base);
  fprintf(out, "constexpr unsigned kReduceBase = %zu;\n", reduce_base);
  fprintf(out, "constexpr unsigned kRead = %zu;\n\n", read);
  fprintf(out, "// A production's left side (nonterminal number), its length, and whether it\n");
  fprintf(out, "// has a translation action (gram.y marks those without with %%pass).\n");
  fprintf(out, "struct Prod { int16_t lhs; uint8_t length; bool has_action; };\n\n");
  fprintf(out, "\n// Token code -> column: its terminal number, or kNoTerminal.\n");
  std::vector<int> translate(size_t(max_code) + 1, kNoTerminal);
  for (int t : g.terminals) translate[g.symbols[t].code] = g.number[t];
  fprintf(out, "const int16_t translate[kMaxCode + 1] = {");
  for (size_t i = 0; i < translate.size(); ++i) fprintf(out, "%s%d", list_sep(i), translate[i]);
  fprintf(out, ",\n};\n\n");
  fprintf(out, "const Prod prods[kProductions + 1] = {\n    {-1, 0, false},  // 0 (unused)\n");
  for (size_t i = 1; i <= nprods; ++i) {
    const Production& p = g.prods[i];
    if (p.rhs.size() > 255) die("a production longer than 255 symbols");
    fprintf(out, "    {%d, %zu, %s},  // %zu %s\n", g.number[p.lhs], p.rhs.size(), g.no_action[i] ? "false" : "true", i,
            c_comment(prod_text(g, int(i))).c_str());
  }
  fprintf(out, "};\n\n");
  fprintf(out, "const uint32_t action[kStates * kRowWidth] = {\n");
  for (size_t si = 0; si < nstates; ++si) {
    std::vector<int> row(width, int(error));
    for (size_t c = 0; c < nterms + 2; ++c) {
      const int act = rows[si][c];
      if (act == kRead) {
        row[c] = int(read);
      } else if (act == kAccept) {
        row[c] = int(accept);
      } else if (act < 0) {
        row[c] = int((is_unit_without_action(g, -act) ? unit_base : reduce_base) + size_t(-act));
      } else if (run_of[si][c] >= 0) {
        row[c] = int(run_base) + run_of[si][c];
      } else if (act != kError) {
        row[c] = int(offset(act));
      }
    }
    fprintf(out, "    // state %zu (%zu): %s\n", si, offset(int(si)), c_comment(item_text(g, a.states[si].items[0])).c_str());
    write_row(out, row);
  }
  fprintf(out, "};\n\n");
  fprintf(out, "// After the shift into state `shifted` (whose only action is a reduction),\n");
  fprintf(out, "// the actions of the productions in `actions` (0: none) run in order, each on\n");
  fprintf(out, "// the entry on top, and the top entry's state becomes `state`; or, when\n");
  fprintf(out, "// `reduce` is not 0, the run ends by reducing that production.  States are\n");
  fprintf(out, "// offsets.\n");
  fprintf(out, "constexpr int kRunActions = %zu;\n", kRunActions);
  fprintf(out, "struct Run { int32_t shifted, state, reduce, actions[kRunActions]; };\n\n");
  fprintf(out, "constexpr int kRuns = %zu;\n", runs.size());
  fprintf(out, "const Run runs[kRuns] = {\n");
  for (const Run& run : runs) {
    fprintf(out, "    {%zu, %d, %d, {", offset(run.shifted), run.reduce == 0 ? int(offset(run.state)) : -1, run.reduce);
    for (size_t i = 0; i < kRunActions; ++i)
      fprintf(out, "%s%d", i == 0 ? "" : ", ", i < run.actions.size() ? run.actions[i] : 0);
    fprintf(out, "}},\n");
  }
  fprintf(out, "};\n\n");
  Chains chains = unit_chains(g, a, rows, nterms);
  fprintf(out, "// The goto of state B (an offset) through nonterminal Y: go[B + Y] (kNoGoto\n");
  fprintf(out, "// for none).  Past the unit productions without an action that follow it\n");
  fprintf(out, "// with the lookahead in column c: go_chain[B + Y] when that is a state (an\n");
  fprintf(out, "// offset, and no column moves); when it is negative, go[B + Z] with\n");
  fprintf(out, "// Z = chain_end[~go_chain[B + Y] + c], where the chain of such reductions\n");
  fprintf(out, "// ends (Y itself in the columns where none follows).\n");
  fprintf(out, "constexpr int32_t kNoGoto = -2147483647 - 1;\n");
  fprintf(out, "constexpr int kChainRows = %zu;\n", chains.end.size());
  std::vector<std::vector<int>> plain(nstates, std::vector<int>(width, INT32_MIN)), go_chain(plain);
  for (size_t si = 0; si < nstates; ++si) {
    for (auto& [sym, target] : a.states[si].next) {
      if (g.symbols[sym].terminal) continue;
      const size_t y = size_t(g.number[sym]);
      const int r = chains.row_of[si][y];
      plain[si][y] = int(offset(target));
      go_chain[si][y] = r < 0 ? int(offset(target)) : ~(r * int(width));
    }
  }
  if (chains.end.size() * width > 0x7fffffff) die("too many rows of unit chains for 32-bit tables");
  for (auto [name, table] : {std::pair{"go", &plain}, std::pair{"go_chain", &go_chain}}) {
    fprintf(out, "const int32_t %s[kStates * kRowWidth] = {\n", name);
    for (size_t si = 0; si < nstates; ++si) {
      fprintf(out, "    // state %zu (%zu)\n", si, offset(int(si)));
      write_row(out, (*table)[si]);
    }
    fprintf(out, "};\n\n");
  }
  fprintf(out, "const int8_t chain_end[kChainRows * kRowWidth] = {\n");
  for (std::vector<int> row : chains.end) {
    row.resize(width, -1);
    write_row(out, row);
  }
  fprintf(out, "};\n\n");
  // The symbol each state is entered by, so that the engine can read the
  // symbols standing on its stack: a terminal's token code, or ~N for
  // nonterminal N (the start state has none, -32768).
  std::vector<int> accessing(nstates, -32768);
  for (size_t si = 0; si < nstates; ++si) {
    for (auto& [sym, target] : a.states[si].next) {
      const int code = g.symbols[sym].terminal ? g.symbols[sym].code : ~g.number[sym];
      if (accessing[size_t(target)] != -32768 && accessing[size_t(target)] != code)
        die("a state entered by two symbols");
      accessing[size_t(target)] = code;
    }
  }
  fprintf(out, "// The nonterminals by number.\n");
  fprintf(out, "enum Nonterminal : int16_t {\n");
  for (size_t n = 0; n < nnt; ++n) fprintf(out, "  NT_%s = %zu,\n", g.symbols[g.nonterminals[n]].name.c_str(), n);
  fprintf(out, "};\n\n");
  fprintf(out, "// The symbol that enters each state (by state number, the offset divided by\n");
  fprintf(out, "// kRowWidth): a terminal's token code, or ~N for nonterminal N.\n");
  fprintf(out, "const int16_t accessing[kStates] = {\n");
  write_row(out, accessing);
  fprintf(out, "};\n\n}  // namespace yy_tables\n");
}

}  // namespace

constexpr const char* kUsage = "usage: lalrgen GRAMMAR [TABLES.inc] [--tokens HEADER] [--listing FILE]";

// Writes `path` through a file beside it that is then renamed, so that a
// failed run leaves no half file.
template <typename F>
void write_whole(const std::string& path, F write) {
  std::string tmp = path + ".tmp";
  FILE* out = fopen(tmp.c_str(), "w");
  if (out == nullptr) die("cannot write " + tmp);
  write(out);
  if (fclose(out) != 0 || rename(tmp.c_str(), path.c_str()) != 0) die("cannot write " + path);
}

// The token enumeration: END and the declared tokens in the order of their
// codes (a one-character token is its character's code and is not listed).
void write_tokens(const Grammar& g, FILE* out, const std::string& source) {
  fprintf(out, "// Generated by lalrgen from %s: the token codes.  Do not edit.\n", source.c_str());
  fprintf(out, "#pragma once\n\n#include <cstdint>\n\n");
  fprintf(out, "// A single-character token is its character's code, END (0) the end of\n");
  fprintf(out, "// the input, the others these.\n");
  fprintf(out, "enum YYTOKEN : int32_t {\n  END = 0,\n");
  std::map<int, std::string> by_code;
  for (int t : g.terminals)
    if (g.symbols[t].code >= 256) by_code[g.symbols[t].code] = g.symbols[t].name;
  for (auto& [code, name] : by_code) fprintf(out, "  %s = %d,\n", name.c_str(), code);
  fprintf(out, "};\n");
}

int main(int argc, char** argv) {
  std::string grammar_path, tables_path, tokens_path, listing_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--listing" && i + 1 < argc) {
      listing_path = argv[++i];
    } else if (arg == "--tokens" && i + 1 < argc) {
      tokens_path = argv[++i];
    } else if (grammar_path.empty()) {
      grammar_path = arg;
    } else if (tables_path.empty()) {
      tables_path = arg;
    } else {
      die(kUsage);
    }
  }
  if (grammar_path.empty()) die(kUsage);
  Grammar g = read_grammar(grammar_path);
  Automaton a = build_automaton(g);
  if (!listing_path.empty()) {
    FILE* out = listing_path == "-" ? stdout : fopen(listing_path.c_str(), "w");
    if (out == nullptr) die("cannot write " + listing_path);
    write_listing(g, a, out);
    if (out != stdout && fclose(out) != 0) die("cannot write " + listing_path);
    fflush(stdout);
  }
  if (!a.conflicts.empty()) {
    for (const std::string& c : a.conflicts) fprintf(stderr, "lalrgen: %s: %s\n", grammar_path.c_str(), c.c_str());
    die(std::to_string(a.conflicts.size()) + " unresolved conflict(s); no tables written");
  }
  const std::string source = grammar_path.substr(grammar_path.find_last_of('/') + 1);
  if (!tables_path.empty()) write_whole(tables_path, [&](FILE* out) { write_tables(g, a, out, source); });
  if (!tokens_path.empty()) write_whole(tokens_path, [&](FILE* out) { write_tokens(g, out, source); });
  return 0;
}
