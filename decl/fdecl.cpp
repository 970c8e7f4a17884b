// Function definitions.  A definition is compiled in one pass between
// open_fcn, run when the '{' of its body is seen, and close_fcn, run after
// the '}'.  The function's own block holds its parameters and the
// declarations at the top of its body; the output is the entry code, the
// parameters' copy code, the body, the exit label and the exit code.
#include "decl/fdecl.h"

#include "codegen/control.h"
#include "codegen/encode.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"

plist* fdecl_params(declarator* chain) {
  // The outermost node is applied first to the base type, so the last node
  // that changes the type before the identifier gives the name its type.
  declarator* last = nullptr;
  for (declarator* d = chain; d != nullptr; d = d->inner) {
    switch (d->kind) {
      case DK_ID:
        return last != nullptr && last->kind == DK_FUNCTION ? last->params : nullptr;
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

// The installation mode of a definition of `id`, after checking it against
// the visible declaration of that name.
static INSTALL_MODE definition_mode(hash_rec* id, type_rec* result) {
  int block = 0;
  stdr* previous = st_lookup(id, &block);
  if (previous == nullptr) return IM_INSTALL;
  if (block != 0) bug("open_fcn: cannot declare function inside local block #%d", block);
  if (previous->tag == GDECL && ty_query(previous->type) == TYFUNC) {
    if (!ty_test_equality(ty_query_func(previous->type, nullptr, nullptr), result))
      error("incompatible return type in function declaration");
  } else {
    error("duplicate or incompatible function declaration `%s'", st_get_id_str(id));
  }
  return IM_REPLACE;
}

void open_fcn(decl_list* d, plist* params) {
  if (d == nullptr) {
    open_anonymous_body();
    return;
  }
  if (ty_query(d->type) != TYFUNC) {
    error("id in function declaration not of function type");
    open_anonymous_body();
    return;
  }
  type_rec* result = ty_query_func(d->type, nullptr, nullptr);
  INSTALL_MODE mode = definition_mode(d->ident, result);
  if (!install_decl(d->ident, d->type, FDECL, NO_SC, 0, false, mode))
    bug(mode == IM_REPLACE ? "open_fcn: no data record to replace" : "open_fcn: data record already installed");
  st_enter_block();
  encode_vla_function_start();
  encode_block_enter();
  // A static definition, or one of a name declared static before, is local
  // to the file.
  encode_fcn_entry(st_get_id_str(d->ident), d->sc != STATIC_SC && !declared_static(d->ident));
  install_store_params(params);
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

// Where the parameter's word lies.  A short arrives widened to a whole word,
// whose low two bytes hold its value, so it is placed as an int is.
static int32_t place_param(type_rec* type, int32_t is_ref) {
  TYPETAG tag = ty_query(type);
  if (!is_ref && ty_class(tag) == TC_SHORT)
    return store_formal_param(ty_build_basic(TYSIGNEDINT), 0);
  return store_formal_param(type, is_ref);
}

void install_store_params(plist* list) {
  for (plist* p = list; p != nullptr; p = p->next) {
    type_rec* type = adjusted_param_type(p);
    int32_t offset = place_param(type, p->is_ref);
    // An unnamed parameter of a definition takes its place in the frame
    // and nothing is installed for it.
    if (p->id == nullptr) continue;
    if (!install_decl(p->id, type, PDECL, AUTO_SC, offset, p->is_ref, IM_INSTALL))
      bug("install_params: duplicate parameter declaration");
  }
  compute_param_sizes(list);
}

void close_fcn() {
  close_user_labels();
  check_control(CT_FUNCTION, "close_fcn");
  encode_label(control_top()->exit_label);
  pop_control();
  if (control_top() != nullptr) bug("close_fcn: nonempty control stack");
  encode_fcn_exit();
  encode_vla_function_start();  // the frame is gone: nothing lives
  st_exit_block();
}
