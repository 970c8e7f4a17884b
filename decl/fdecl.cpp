// Function definitions.  A definition is compiled in one pass between
// open_fcn, run when the '{' of its body is seen, and close_fcn, run after
// the '}'.  The function's own block holds its parameters and the
// declarations at the top of its body; the output is the entry code, the
// parameters' copy code, the body, the exit label and the exit code.
#include "decl/fdecl.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codegen/control.h"
#include "codegen/encode.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"
#include "types/types.h"

namespace {
fdecl_varargs current_varargs{};
// The name of the function being compiled (as written, not its symbol), ""
// for a body whose declaration was in error, null outside a body.
const char* current_name = nullptr;
}  // namespace

const fdecl_varargs& fdecl_current_varargs() { return current_varargs; }

declarator* fdecl_function_declarator(declarator* chain) {
  // The outermost node is applied first to the base type, so the last node
  // that changes the type before the identifier gives the name its type.
  declarator* last = nullptr;
  for (declarator* d = chain; d != nullptr; d = d->inner) {
    switch (d->kind) {
      case DK_ID:
        return last != nullptr && last->kind == DK_FUNCTION ? last : nullptr;
      case DK_ERROR:
        return nullptr;
      case DK_POINTER:
        if (d->is_ref == 0) last = d;
        continue;
      case DK_FUNCTION:
      case DK_ARRAY:
        last = d;
        continue;
    }
    return nullptr;
  }
  return nullptr;
}

namespace {
// Gives the parameter named by `node` its declared type, or reports why
// the declaration does not name one.
void declare_old_style_param(plist* ids, decl_list* node) {
  const char* name = st_get_id_str(node->ident);
  plist* p = ids;
  while (p != nullptr && p->id != node->ident) p = p->next;
  if (p == nullptr) {
    error("declaration for parameter `%s' but no such parameter", name);
    return;
  }
  if (p->type != nullptr) {
    error("redefinition of parameter `%s'", name);
    return;
  }
  if (node->sc != NO_SC && node->sc != REGISTER_SC) error("storage class specified for parameter `%s'", name);
  if (ty_query(node->type) == TYVOID) {
    error("parameter `%s' has void type", name);
    p->type = ty_build_basic(TYSIGNEDINT);
    return;
  }
  plist* typed = make_param(node);
  p->type = typed->type;
  p->is_ref = typed->is_ref;
  plist_free(typed);
}
}  // namespace

plist* fdecl_params(declarator* fn, decl_list* decls) {
  if (fn == nullptr) {
    dl_free(decls);
    return nullptr;
  }
  if (fn->style != OLDSTYLE) {
    if (decls != nullptr) error("old-style parameter declarations in prototyped function definition");
    dl_free(decls);
    return fn->params;
  }
  for (decl_list* n = decls; n != nullptr; n = n->next) declare_old_style_param(fn->params, n);
  dl_free(decls);
  for (plist* p = fn->params; p != nullptr; p = p->next) {
    if (p->type != nullptr) continue;
    warning("type of `%s' defaults to `int'", st_get_id_str(p->id));
    p->type = ty_build_basic(TYSIGNEDINT);
  }
  return fn->params;
}

// ---- inline ----
//
// C99's inline: a function with external linkage that is declared inline
// in every file-scope declaration, none of them extern, has an inline
// definition, which gives no external symbol (its calls go to one that
// another file defines); one declaration without inline, or with extern,
// makes the definition external.  A static inline function is written only
// once it is used.  Either may be decided only after the definition (an
// extern declaration further down, a use in a later function), so such a
// definition's code is held back (encode_hold_begin) and written, between
// functions, once it is known to be needed, or dropped at the end of the
// file.  A use inside held code counts only if that code is written.

namespace {

struct inline_function {
  bool declared_inline = false;  // a file-scope declaration or the definition said inline
  bool external = false;         // one said extern or did not say inline
  bool is_static = false;        // internal linkage (known at the definition)
  bool used = false;
  bool release = false;          // the held code is to be written
  int32_t held = -1;             // the held code's handle
  std::vector<hash_rec*> uses;   // the functions the held code uses
};

// The functions declared inline somewhere, and the static functions used
// before any declaration said inline.
std::unordered_map<hash_rec*, inline_function> inline_functions;
std::unordered_set<hash_rec*> used_static_functions;
// The held definitions in the order they were read, and the one being read.
std::vector<hash_rec*> held_definitions;
hash_rec* holding = nullptr;

void mark_external(inline_function& f) {
  f.external = true;
  if (f.held >= 0 && !f.is_static) f.release = true;
}

void mark_used(hash_rec* id) {
  auto it = inline_functions.find(id);
  if (it == inline_functions.end()) {
    if (declared_static(id)) used_static_functions.insert(id);
    return;
  }
  it->second.used = true;
  if (it->second.held >= 0 && it->second.is_static) it->second.release = true;
}

// Writes the held definitions that are now needed, in the order they were
// read, and what their uses make needed in turn.
void release_needed() {
  for (bool again = true; again;) {
    again = false;
    for (hash_rec* id : held_definitions) {
      inline_function& f = inline_functions[id];
      if (f.held < 0 || !f.release) continue;
      encode_hold_release(f.held);
      f.held = -1;
      f.release = false;
      std::vector<hash_rec*> uses;
      uses.swap(f.uses);
      for (hash_rec* u : uses) mark_used(u);
      again = true;
    }
  }
}

// Whether the definition of `id` that opens (inline as written when
// `is_inline`, with storage class `sc`; `declared_before` when a
// file-scope declaration came first) is held back: its code waits until
// it is known to be needed.
bool hold_definition(hash_rec* id, bool is_inline, STORAGE_CLASS sc, bool declared_before) {
  auto it = inline_functions.find(id);
  if (!is_inline && it == inline_functions.end()) return false;
  if (it == inline_functions.end()) {
    // No declaration before said inline: one that came first did not.
    it = inline_functions.emplace(id, inline_function{}).first;
    it->second.external = declared_before;
  }
  inline_function& f = it->second;
  if (!f.declared_inline && !is_inline) return false;  // inline only in a later declaration
  f.declared_inline = true;
  f.is_static = sc == STATIC_SC || declared_static(id);
  if (sc == EXTERN_SC || !is_inline) f.external = true;
  if (f.is_static) f.used = f.used || used_static_functions.count(id) != 0;
  if (strcmp(st_get_id_str(id), "main") == 0) warning("cannot inline function `main'");
  return f.is_static ? !f.used : !f.external;
}

}  // namespace

void fdecl_note_declaration(hash_rec* id, bool is_inline, STORAGE_CLASS sc) {
  auto it = inline_functions.find(id);
  if (it == inline_functions.end()) {
    if (!is_inline) return;
    int block = 0;
    const bool declared_before = st_lookup(id, &block) != nullptr && block == 0;
    it = inline_functions.emplace(id, inline_function{}).first;
    it->second.external = declared_before;
  }
  inline_function& f = it->second;
  if (is_inline) f.declared_inline = true;
  if (!is_inline || sc == EXTERN_SC) mark_external(f);
}

void fdecl_note_use(hash_rec* id) {
  if (holding != nullptr) {
    if (id != holding) inline_functions[holding].uses.push_back(id);
    return;
  }
  if (inline_functions.empty() && !declared_static(id)) return;
  mark_used(id);
}

void fdecl_finish_unit() {
  release_needed();
  for (hash_rec* id : held_definitions) {
    inline_function& f = inline_functions[id];
    if (f.held >= 0) encode_hold_drop(f.held);
    f.held = -1;
  }
  held_definitions.clear();
}

// A body whose declaration is unusable: parsed and compiled in a block of
// its own, with nothing installed and no entry code.
static void open_anonymous_body() {
  st_enter_block();
  encode_vla_function_start();
  encode_block_enter();
  push_control(CT_FUNCTION);
  control_top()->return_type = ty_build_basic(TYVOID);
  encode_set_fcn_name("");
}

namespace {

PARAMSTYLE style_of(type_rec* ftype) {
  PARAMSTYLE style = PROTOTYPE;
  ty_query_func(ftype, &style, nullptr);
  return style;
}

// Whether an old-style definition's parameter of type `declared` matches
// the prototype's parameter of type `proto`: C has the prototype's type
// compatible with the promoted one (int for a char, double for a float);
// as gcc does, the type as written is accepted too, and the prototype then
// says how the argument is passed.
bool matches_prototype(type_rec* proto, type_rec* declared) {
  if (ty_compatible(proto, declared)) return true;
  const TYPETAG tag = ty_query(declared);
  const TYPETAG promoted = ty_default_promoted(tag);
  return promoted != tag && ty_compatible(proto, ty_build_basic(promoted));
}

// An old-style definition with the parameters `params` after the prototype
// `proto` of its name: true when they match, else reported.
bool old_style_meets_prototype(const char* name, type_rec* proto, const plist* params) {
  if (style_of(proto) == ELLIPSIS_PROTO) warning("`%s' defined as variadic function without prototype", name);
  plist* wanted = nullptr;
  ty_query_func(proto, nullptr, &wanted);
  const plist* p = params;
  const plist* q = wanted;
  for (; p != nullptr && q != nullptr; p = p->next, q = q->next) continue;
  if (p != nullptr || q != nullptr) {
    error("number of arguments doesn't match prototype");
    return false;
  }
  bool ok = true;
  for (p = params, q = wanted; p != nullptr; p = p->next, q = q->next) {
    if (p->is_ref == q->is_ref && matches_prototype(q->type, p->type)) continue;
    error("argument `%s' doesn't match prototype", st_get_id_str(p->id));
    ok = false;
  }
  return ok;
}

// The installation mode of a definition of `id` of type `type`, after
// checking it against the visible declaration of that name; `type` becomes
// the type to install: an earlier prototype that an old-style definition
// meets.
INSTALL_MODE definition_mode(hash_rec* id, type_rec*& type, const plist* params) {
  int block = 0;
  stdr* previous = st_lookup(id, &block);
  if (previous == nullptr) return IM_INSTALL;
  if (block != 0) bug("open_fcn: cannot declare function inside local block #%d", block);
  if (previous->tag == GDECL && ty_query(previous->type) == TYFUNC) {
    type_rec* result = ty_query_func(type, nullptr, nullptr);
    if (!ty_compatible(ty_query_func(previous->type, nullptr, nullptr), result)) {
      error("incompatible return type in function declaration");
    } else if (style_of(type) == OLDSTYLE && style_of(previous->type) != OLDSTYLE &&
               old_style_meets_prototype(st_get_id_str(id), previous->type, params)) {
      type = previous->type;
    }
  } else {
    error("duplicate or incompatible function declaration `%s'", st_get_id_str(id));
  }
  return IM_REPLACE;
}

// The frame offset of the last parameter of the list placed (0 for none).
int32_t last_offset = 0;

}  // namespace

const char* fdecl_current_name() { return current_name; }

void open_fcn(decl_list* d, plist* params) {
  current_varargs = fdecl_varargs{};
  current_name = d != nullptr && d->ident != nullptr ? st_get_id_str(d->ident) : "";
  if (d == nullptr) {
    open_anonymous_body();
    return;
  }
  if (ty_query(d->type) != TYFUNC) {
    error("id in function declaration not of function type");
    open_anonymous_body();
    return;
  }
  type_rec* type = d->type;
  int block = 0;
  const bool declared_before = st_lookup(d->ident, &block) != nullptr && block == 0;
  INSTALL_MODE mode = definition_mode(d->ident, type, params);
  if (!install_decl(d->ident, type, FDECL, NO_SC, 0, false, mode))
    bug(mode == IM_REPLACE ? "open_fcn: no data record to replace" : "open_fcn: data record already installed");
  st_enter_block();
  encode_vla_function_start();
  encode_block_enter();
  if (hold_definition(d->ident, d->is_inline != 0, d->sc, declared_before)) {
    encode_hold_begin();
    holding = d->ident;
  }
  // A static definition, or one of a name declared static before, is local
  // to the file.
  encode_fcn_entry(st_symbol_name(d->ident), d->sc != STATIC_SC && !declared_static(d->ident));
  // A structure or union result goes to the caller's area, whose address
  // comes first.
  type_rec* result = ty_query_func(type, nullptr, nullptr);
  if (ty_class(ty_query(result)) == TC_AGGREGATE) {
    if (!ty_is_complete(result)) error("return type of `%s' is an incomplete type", st_get_id_str(d->ident));
    store_result_pointer();
  }
  install_store_params(params, type);
  // va_start belongs to a definition that writes the `...' itself.
  if (style_of(d->type) == ELLIPSIS_PROTO) {
    const plist* last = params;
    while (last != nullptr && last->next != nullptr) last = last->next;
    current_varargs = fdecl_varargs{true, next_param_offset(), last != nullptr ? last->id : nullptr, last_offset};
  }
  push_control(CT_FUNCTION);
  control_top()->return_type = result;
}

// A parameter declared as an array or a function is a pointer to its element
// or to the function, as the caller passes it.
static type_rec* adjusted_param_type(plist* p) {
  if (p->is_ref) return p->type;
  const TYPETAG tag = ty_query(p->type);
  if (tag == TYARRAY) return ty_build_ptr(ty_query_array(p->type, nullptr, nullptr), NO_QUAL);
  if (tag == TYFUNC) return ty_build_ptr(p->type, NO_QUAL);
  return p->type;
}

// Where the parameter's word lies.  A short arrives widened to a whole
// word, whose low two bytes hold its value, so it is placed as an int is; a
// float that arrives as a double is narrowed in a copy.
static int32_t place_param(type_rec* type, int32_t is_ref, bool as_double) {
  TYPETAG tag = ty_query(type);
  if (is_ref) return store_formal_param(type, is_ref);
  if (tag == TYFLOAT && as_double) return store_promoted_float_param();
  if (ty_class(tag) == TC_SHORT) return store_formal_param(ty_build_basic(TYSIGNEDINT), 0);
  return store_formal_param(type, is_ref);
}

void install_store_params(plist* list, type_rec* ftype) {
  // How the caller passed each: as the prototype's parameter, or with the
  // default argument promotions (a float as a double).
  const bool prototype = style_of(ftype) != OLDSTYLE;
  plist* passing = nullptr;
  if (prototype) ty_query_func(ftype, nullptr, &passing);
  last_offset = 0;
  for (plist* p = list; p != nullptr; p = p->next) {
    type_rec* type = adjusted_param_type(p);
    const bool as_double = !prototype || (passing != nullptr && ty_query(passing->type) == TYDOUBLE);
    if (passing != nullptr) passing = passing->next;
    if (!p->is_ref && !ty_is_complete(type) && ty_query(type) != TYERROR) {
      error("parameter `%s' has incomplete type", p->id != nullptr ? st_get_id_str(p->id) : "(anonymous)");
      continue;
    }
    int32_t offset = place_param(type, p->is_ref, as_double);
    last_offset = offset;
    // An unnamed parameter of a definition takes its place in the frame
    // and nothing is installed for it.
    if (p->id == nullptr) continue;
    if (!install_decl(p->id, type, PDECL, AUTO_SC, offset, p->is_ref, IM_INSTALL))
      bug("install_params: duplicate parameter declaration");
  }
  compute_param_sizes(list);
}

void close_fcn() {
  current_name = nullptr;
  close_user_labels();
  check_control(CT_FUNCTION, "close_fcn");
  encode_label(control_top()->exit_label);
  pop_control();
  if (control_top() != nullptr) bug("close_fcn: nonempty control stack");
  encode_fcn_exit();
  encode_vla_function_start();  // the frame is gone: nothing lives
  st_exit_block();
  current_varargs = fdecl_varargs{};
  if (holding != nullptr) {
    inline_function& f = inline_functions[holding];
    f.held = encode_hold_end();
    held_definitions.push_back(holding);
    holding = nullptr;
  }
  release_needed();
}
