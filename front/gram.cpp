// The translation actions, one case per production of gram.y, headed by the
// production's text.  v[1] .. v[n] are the values of the right side's symbols
// ($1 .. $n); v[0] and v[-1] are the entries just left of the production, the
// values inherited from the enclosing construct.  `result` starts as v[1]
// (the value a production without an action passes on; zero for an empty
// production) and is returned as the production's value.  The parse engine
// (gram_engine.cpp) calls gram_action at each reduction, while the right
// side's values still stand on the stack, except for the productions whose
// case is empty: gram.y marks those %pass (a test checks the marks against
// this switch), and the engine reduces them without a call.  The few
// actions that keep several values across their calls stand apart, in
// more_actions, where gram_action sends them, so that the common entry stays
// small.
#include "front/gram.h"

#include "symtab/symtab.h"
#include "backend/backend-x86.h"
#include "codegen/control.h"
#include "codegen/encode.h"
#include "decl/attributes.h"
#include "decl/aggregates.h"
#include "decl/bucket.h"
#include "decl/builtins.h"
#include "decl/fdecl.h"
#include "decl/initializer.h"
#include "decl/stmt_expr.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "driver/options.h"
#include "front/scanner.h"

// The empty productions that stand inside a statement's production read
// that production's symbols from the stack.  One that follows the first `at`
// symbols finds the statement's $k at v[k - at] (outer), and the entry below
// the statement's first symbol, where the labels of the statement lie, at
// v - at (below).  Their positions:
constexpr int kCaseEntryAt = 3;    // CASE constant_expression ':' . case_entry statement
constexpr int kDefaultEntryAt = 2; // DEFAULT ':' . default_entry statement
constexpr int kElseJumpAt = 7;     // IF '(' expression ')' if_test statement ELSE . else_jump statement
constexpr int kSwitchStartAt = 4;  // SWITCH '(' expression ')' . switch_start statement
constexpr int kIfTestAt = 4;       // IF '(' expression ')' . if_test statement
constexpr int kWhileTestAt = 4;    // WHILE '(' expression ')' . while_test statement
constexpr int kDoTopAt = 1;        // DO . do_top statement
constexpr int kForStartAt = 8;     // FOR '(' expression_opt ';' expression_opt ';' expression_opt ')' . for_start statement
constexpr int kForScopeAt = 2;     // FOR '(' . for_scope declaration for_declared expression_opt ';' ...
constexpr int kForDeclStartAt = 9; // FOR '(' for_scope declaration for_declared expression_opt ';' expression_opt ')' . for_decl_start statement

// The value of an expression statement whose value a statement expression
// keeps (see stmt_expr_statement).
static char kStoredValue = 0;

// A statement expression is written where it is read, before the
// expression around it: refused where that expression is evaluated more
// than once, or not at all.  A loop's conditions (and a for loop's third
// expression) are evaluated at each turn.
static void check_not_repeated(const expr* a, const expr* b) {
  if (stmt_expr_pending() && (stmt_expr_within(a) || stmt_expr_within(b)))
    error("a statement expression in a loop's control expressions is not supported");
}

// The operands `a` and `b` (or null) of &&, || or ?:, evaluated or not.
static void check_evaluated_always(const expr* a, const expr* b) {
  if (stmt_expr_pending() && (stmt_expr_within(a) || stmt_expr_within(b)))
    error("a statement expression in an operand of &&, || or ?: is not supported");
}

static const YYSTYPE& outer(const YYSTYPE* v, int at, int k) { return v[k - at]; }
static const YYSTYPE* below(const YYSTYPE* v, int at) { return v - at; }

// Opens a function definition (with -da, the symbol table is dumped after
// its header).  open_fcn keeps none of the declaration's records, so its
// bucket, declarator chain and decl_list node are released at once.
// An old-style definition's parameter declarations (`decls`, else null)
// give the parameters of its identifier list their types.
static void open_function_definition(bucket* b, declarator* chain, decl_list* decls) {
  decl_list* node = insert_decl(b, chain);
  if (node != nullptr) node->sc = bucket_storage_class(b);
  declarator* fn = fdecl_function_declarator(chain);
  check_identifier_lists(chain, fn);
  open_fcn(node, fdecl_params(fn, decls));
  stmt_expr_block_entered();
  if (dump_all_requested()) st_dump();
  dl_free(node);
  d_free_chain(chain);
  free_bucket(b);
}

// A declaration in a block after statements, or a for loop's: its storage
// is reserved and its initializers run where it stands (with -da, the
// symbol table is dumped after it).
static void install_declaration_here(decl_list* list) {
  if (list == nullptr) return;
  install_alloc_local_decls(list);
  if (dump_all_requested()) st_dump();
}

// The expression that uses a type name, after the size computations of its
// variable-length arrays, if any.
static expr* with_type_name_sizes(type_rec* t, expr* e) {
  expr* sizes = take_type_name_sizes(t);
  if (sizes == nullptr) return e;
  if (e->tag == EX_ERROR) {
    free_expr_tree(sizes);
    return e;
  }
  return make_comma_expr(sizes, e);
}

// An array declarator with `static`, qualifiers or `*` in its brackets
// (ARRAY_MARK bits): static needs a size.
static declarator* sized_by_marks(declarator* inner, expr* size, int32_t marks) {
  if ((marks & AM_STATIC) != 0 && size == nullptr) error("`static' in an array declarator needs a size");
  declarator* d = size == nullptr && (marks & AM_STAR) == 0 ? make_unsized_array_decl(inner)
                                                             : build_decl(DK_ARRAY, size, 0, inner, nullptr, nullptr);
  if ((marks & AM_STAR) != 0 && d->kind == DK_ARRAY) d->dim = -1;
  return mark_array_decl(d, static_cast<uint8_t>(marks));
}

// The actions that keep several values across their calls (gram_action
// sends them here).
[[gnu::noinline]] static YYSTYPE more_actions(int prod, YYSTYPE* v, YYSTYPE result) {
  switch (prod) {
    case 153:  // parameter_declaration : declaration_specifiers
      // (void) is the empty list; another type alone is an unnamed parameter.
      {
        declarator* unnamed = build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr);
        decl_list* node = insert_decl(v[1].bk, unnamed);
        if (node != nullptr) {
          result.params = ty_query(node->type) == TYVOID ? void_params() : make_param(node);
        } else {
          result.params = nullptr;
        }
        note_prototype_param(result.params);
        dl_free(node);
        d_free_chain(unnamed);
        free_bucket(v[1].bk);
      }
      break;
    case 154:  // parameter_declaration : declaration_specifiers abstract_declarator
      // An unnamed parameter: the abstract declarator's innermost node is a
      // DK_ID without a name.
      if (decl_list* node = insert_decl(v[1].bk, v[2].decl); node != nullptr) {
        result.params = make_param(node);
        dl_free(node);
      } else {
        result.params = nullptr;
      }
      note_prototype_param(result.params);
      d_free_chain(v[2].decl);
      free_bucket(v[1].bk);
      break;
    case 156:  // type_name : specifier_qualifier_list abstract_declarator
      {
        bucket* b = sq_bucket(static_cast<spec_qual*>(v[1].ptr));
        result.type = make_type_name(b, v[2].decl);
        free_bucket(b);
        d_free_chain(v[2].decl);
      }
      break;
    case 186:  // case_entry : (empty)
      {
        place_statement_labels(below(v, kCaseEntryAt));
        result.ptr = statement_mark();
        char* label = new_symbol();
        add_case_to_switch(outer(v, kCaseEntryAt, 2).ex, label);
        encode_label(label);
        restore_stack_at_case();
      }
      break;
    case 210:  // iteration_statement : DO do_top statement WHILE '(' expression ')' ';'
      {
        check_control(CT_LOOP, "gram: DO statement");
        check_not_repeated(v[6].ex, nullptr);
        expr* e = condition_value(v[6].ex);
        encode_label(control_top()->continue_label);
        if (e->tag != EX_ERROR) encode_expr(e);
        encode_cond_jump(e, 1, v[2].text);
        encode_label(control_top()->break_label);
        pop_control();
        statement_unmark(v[2].text);
        free_expr_tree(e);
      }
      break;
    default:
      break;
  }
  return result;
}

YYSTYPE gram_action(int prod, YYSTYPE* v, YYSTYPE result) {
  switch (prod) {
    case 2:  // primary_expression : identifier
      // In a parameter list, an earlier parameter's name comes first.
      result.ex = prototype_name_expr(v[1].id);
      if (result.ex == nullptr) result.ex = make_identifier_expr(v[1].id);
      break;
    case 3:  // primary_expression : INT_CONSTANT
      // Reduced before the next token is read, so the scanner's type is
      // this constant's.
      if (const TYPETAG t = yy_constant_type(); ty_is_long_long(t)) {
        result.ex = make_typed_int_const_expr(v[1].llval, t);
      } else {
        result.ex = make_typed_int_const_expr(v[1].ival, t);
      }
      break;
    case 4:  // primary_expression : FLOAT_CONSTANT
      if (const TYPETAG t = yy_constant_type(); t == TYLONGDOUBLE) {
        result.ex = make_long_double_const_expr(yy_long_double_constant());
      } else {
        result.ex = make_typed_float_const_expr(v[1].dval, t);
      }
      break;
    case 5:  // primary_expression : STRING_LITERAL
      // Reduced before the next token is read: the scanner's element type
      // (char, or wchar_t for a wide literal) is this literal's.
      result.ex = yy_constant_type() == TYSIGNEDLONGINT ? make_wide_string_const_expr(v[1].text)
                                                        : make_string_const_expr(v[1].text);
      break;
    case 6:  // primary_expression : '(' expression ')'
      result.ex = v[2].ex;
      break;
    case 7:  // postfix_expression : primary_expression
      break;
    case 8:  // postfix_expression : postfix_expression '[' expression ']'
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_SUBSCRIPT);
      break;
    case 9:  // postfix_expression : postfix_expression '(' argument_expression_list_opt ')'
      result.ex = make_fcall_expr(v[1].ex, v[3].args);
      break;
    case 10:  // postfix_expression : postfix_expression '.' identifier
      result.ex = make_member_expr(v[1].ex, v[3].id, false);
      break;
    case 11:  // postfix_expression : postfix_expression ARROW identifier
      result.ex = make_member_expr(v[1].ex, v[3].id, true);
      break;
    case 12:  // postfix_expression : postfix_expression INC
      result.ex = make_un_expr(v[1].ex, OP_POSTINC);
      break;
    case 13:  // postfix_expression : postfix_expression DEC
      result.ex = make_un_expr(v[1].ex, OP_POSTDEC);
      break;
    case 14:  // argument_expression_list_opt : (empty)
      result.args = nullptr;
      break;
    case 15:  // argument_expression_list_opt : argument_expression_list
      break;
    case 16:  // argument_expression_list : assignment_expression
      result.args = insert_actual_arg(v[1].ex, nullptr);
      break;
    case 17:  // argument_expression_list : argument_expression_list ',' assignment_expression
      result.args = insert_actual_arg(v[3].ex, v[1].args);
      break;
    case 18:  // unary_expression : postfix_expression
      break;
    case 19:  // unary_expression : INC unary_expression
      result.ex = make_un_expr(v[2].ex, OP_PREINC);
      break;
    case 20:  // unary_expression : DEC unary_expression
      result.ex = make_un_expr(v[2].ex, OP_PREDEC);
      break;
    case 21:  // unary_expression : unary_operator cast_expression
      result.ex = make_un_expr(v[2].ex, static_cast<EXPR_OP>(v[1].ival));
      break;
    case 22:  // unary_expression : SIZEOF unary_expression
      result.ex = make_sizeof_expr(v[2].ex);
      break;
    case 23:  // unary_expression : SIZEOF '(' type_name ')'
      result.ex = with_type_name_sizes(v[3].type, make_sizeof_type_expr(v[3].type));
      break;
    case 24:  // unary_operator : '&'
      result.ival = OP_ADDR;
      break;
    case 25:  // unary_operator : '*'
      result.ival = OP_INDIR;
      break;
    case 26:  // unary_operator : '+'
      result.ival = OP_UPLUS;
      break;
    case 27:  // unary_operator : '-'
      result.ival = OP_NEG;
      break;
    case 28:  // unary_operator : '~'
      result.ival = OP_BITNOT;
      break;
    case 29:  // unary_operator : '!'
      result.ival = OP_LOGNOT;
      break;
    case 30:  // cast_expression : unary_expression
      break;
    case 31:  // cast_expression : '(' type_name ')' cast_expression
      result.ex = with_type_name_sizes(v[2].type, make_cast_expr(v[2].type, v[4].ex));
      break;
    case 32:  // multiplicative_expression : cast_expression
      break;
    case 33:  // multiplicative_expression : multiplicative_expression '*' cast_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_MUL);
      break;
    case 34:  // multiplicative_expression : multiplicative_expression '/' cast_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_DIV);
      break;
    case 35:  // multiplicative_expression : multiplicative_expression '%' cast_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_MOD);
      break;
    case 36:  // additive_expression : multiplicative_expression
      break;
    case 37:  // additive_expression : additive_expression '+' multiplicative_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_ADD);
      break;
    case 38:  // additive_expression : additive_expression '-' multiplicative_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_SUB);
      break;
    case 39:  // shift_expression : additive_expression
      break;
    case 40:  // shift_expression : shift_expression SHL additive_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_SHL);
      break;
    case 41:  // shift_expression : shift_expression SHR additive_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_SHR);
      break;
    case 42:  // relational_expression : shift_expression
      break;
    case 43:  // relational_expression : relational_expression '<' shift_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_LT);
      break;
    case 44:  // relational_expression : relational_expression '>' shift_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_GT);
      break;
    case 45:  // relational_expression : relational_expression LE shift_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_LE);
      break;
    case 46:  // relational_expression : relational_expression GE shift_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_GE);
      break;
    case 47:  // equality_expression : relational_expression
      break;
    case 48:  // equality_expression : equality_expression EQ relational_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_EQ);
      break;
    case 49:  // equality_expression : equality_expression NE relational_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_NE);
      break;
    case 50:  // and_expression : equality_expression
      break;
    case 51:  // and_expression : and_expression '&' equality_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_BITAND);
      break;
    case 52:  // exclusive_or_expression : and_expression
      break;
    case 53:  // exclusive_or_expression : exclusive_or_expression '^' and_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_BITXOR);
      break;
    case 54:  // inclusive_or_expression : exclusive_or_expression
      break;
    case 55:  // inclusive_or_expression : inclusive_or_expression '|' exclusive_or_expression
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_BITOR);
      break;
    case 56:  // logical_and_expression : inclusive_or_expression
      break;
    case 57:  // logical_and_expression : logical_and_expression AND_AND inclusive_or_expression
      check_evaluated_always(v[3].ex, nullptr);
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_LOGAND);
      break;
    case 58:  // logical_or_expression : logical_and_expression
      break;
    case 59:  // logical_or_expression : logical_or_expression OR_OR logical_and_expression
      check_evaluated_always(v[3].ex, nullptr);
      result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_LOGOR);
      break;
    case 60:  // conditional_expression : logical_or_expression
      break;
    case 61:  // conditional_expression : logical_or_expression '?' expression ':' conditional_expression
      check_evaluated_always(v[3].ex, v[5].ex);
      result.ex = make_cond_expr(v[1].ex, v[3].ex, v[5].ex);
      break;
    case 62:  // assignment_expression : conditional_expression
      break;
    case 63:  // assignment_expression : unary_expression assignment_operator assignment_expression
      // The operator's value is OP_ASSIGN, or the operator of a compound one.
      if (v[2].ival == OP_ASSIGN)
        result.ex = make_bin_expr(v[1].ex, v[3].ex, OP_ASSIGN);
      else
        result.ex = make_compound_assign_expr(v[1].ex, v[3].ex, static_cast<EXPR_OP>(v[2].ival));
      break;
    case 64:  // assignment_operator : '='
      result.ival = OP_ASSIGN;
      break;
    case 65:  // assignment_operator : MUL_ASSIGN
      result.ival = OP_MUL;
      break;
    case 66:  // assignment_operator : DIV_ASSIGN
      result.ival = OP_DIV;
      break;
    case 67:  // assignment_operator : MOD_ASSIGN
      result.ival = OP_MOD;
      break;
    case 68:  // assignment_operator : ADD_ASSIGN
      result.ival = OP_ADD;
      break;
    case 69:  // assignment_operator : SUB_ASSIGN
      result.ival = OP_SUB;
      break;
    case 70:  // assignment_operator : SHL_ASSIGN
      result.ival = OP_SHL;
      break;
    case 71:  // assignment_operator : SHR_ASSIGN
      result.ival = OP_SHR;
      break;
    case 72:  // assignment_operator : AND_ASSIGN
      result.ival = OP_BITAND;
      break;
    case 73:  // assignment_operator : XOR_ASSIGN
      result.ival = OP_BITXOR;
      break;
    case 74:  // assignment_operator : OR_ASSIGN
      result.ival = OP_BITOR;
      break;
    case 75:  // expression : assignment_expression
      break;
    case 76:  // expression : expression ',' assignment_expression
      if (stmt_expr_pending() && !stmt_expr_free_of_effects(v[1].ex) && stmt_expr_within(v[3].ex))
        error("a statement expression after side effects in a comma expression is not supported");
      result.ex = make_comma_expr(v[1].ex, v[3].ex);
      break;
    case 77:  // constant_expression : conditional_expression
      break;
    case 78:  // expression_opt : (empty)
      result.ex = nullptr;
      break;
    case 79:  // expression_opt : expression
      break;
    case 80:  // declaration : declaration_specifiers ';'
      // struct s { ... }; struct s; enum { A }; declare their tags (and
      // enumerators); anything else declares nothing.
      if (!bucket_has_tag_type(v[1].bk)) error("no declarator in declaration");
      // The alignment of a structure type itself is not changed.
      if (attr_alignment(bucket_attributes(v[1].bk)) != 0) warning("'aligned' attribute directive ignored");
      free_bucket(v[1].bk);
      result.dlist = nullptr;
      break;
    case 81:  // declaration : declaration_specifiers init_declarator_list ';'
      // Every declarator has its type now: the bucket is done with.
      free_bucket(v[1].bk);
      result.dlist = v[2].dlist;
      break;
    case 82:  // declaration_specifiers : storage_class_specifier
      result.bk = update_bucket(nullptr, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 83:  // declaration_specifiers : storage_class_specifier declaration_specifiers
      result.bk = update_bucket(v[2].bk, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 84:  // declaration_specifiers : type_specifier
      result.bk = update_bucket_specifier(nullptr, static_cast<spec_qual*>(v[1].ptr));
      break;
    case 85:  // declaration_specifiers : type_specifier declaration_specifiers
      result.bk = update_bucket_specifier(v[2].bk, static_cast<spec_qual*>(v[1].ptr));
      break;
    case 86:  // declaration_specifiers : type_qualifier
      result.bk = update_bucket(nullptr, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 87:  // declaration_specifiers : type_qualifier declaration_specifiers
      result.bk = update_bucket(v[2].bk, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 88:  // init_declarator_list : init_declarator
      result.dlist = dl_append(nullptr, v[1].dlist);
      break;
    case 89:  // carry_specifiers : (empty)
      result.bk = v[-2].bk;  // the bucket left of the init_declarator_list
      break;
    case 90:  // init_declarator_list : init_declarator_list ',' carry_specifiers init_declarator
      result.dlist = dl_append(v[1].dlist, v[4].dlist);
      break;
    case 91:  // init_declarator : declarator
      // v[0]: the declaration's bucket (or carry_specifiers).  File-scope
      // names are installed and their storage written at once; a block's
      // are collected for its install_locals action.
      // A file-scope node is done with once installed; a block's lives until
      // its install_locals action.
      check_identifier_lists(v[1].decl, nullptr);
      result.dlist = insert_decl(v[0].bk, v[1].decl);
      d_free_chain(v[1].decl);
      if (result.dlist == nullptr) break;
      if (st_get_cur_block() == 0) {
        begin_global_declaration(result.dlist, bucket_storage_class(v[0].bk), 0);
        end_global_declaration(result.dlist, 0);
        dl_free(result.dlist);
        result.dlist = nullptr;
      } else {
        bind_local_declaration(result.dlist, bucket_storage_class(v[0].bk), 0);
      }
      break;
    case 92:  // declare_initialized : (empty)
      // v[-2] is the bucket, v[-1] the declarator, v[0] the '='.
      // A local's initializer becomes assignments, run once the block's
      // storage exists; the name is in scope from here on.  The items go to
      // the initializer (decl/initializer.h), which the declaration begins.
      check_identifier_lists(v[-1].decl, nullptr);
      result.dlist = insert_decl(v[-2].bk, v[-1].decl);
      d_free_chain(v[-1].decl);
      if (st_get_cur_block() != 0) {
        if (result.dlist != nullptr) bind_local_declaration(result.dlist, bucket_storage_class(v[-2].bk), 1);
        begin_local_initializer(result.dlist);
      } else if (result.dlist != nullptr) {
        begin_global_declaration(result.dlist, bucket_storage_class(v[-2].bk), 1);
      } else {
        init_begin(ty_build_basic(TYERROR), nullptr, INIT_DATA);  // checked only
      }
      break;
    case 93:  // initializer_type : (empty)
      break;
    case 94:  // init_declarator : declarator '=' declare_initialized initializer_type initializer
      {
        const int32_t items = init_end();  // top-level elements, -1 for a single expression
        result.dlist = v[3].dlist;
        if (local_initializer_active()) {
          end_local_initializer(items);
        } else {
          end_global_declaration(v[3].dlist, items);
          dl_free(v[3].dlist);
          result.dlist = nullptr;
        }
      }
      break;
    case 95:  // storage_class_specifier : TYPEDEF
      result.ival = TYPEDEF_SPEC;
      break;
    case 96:  // storage_class_specifier : EXTERN
      result.ival = EXTERN_SPEC;
      break;
    case 97:  // storage_class_specifier : STATIC
      result.ival = STATIC_SPEC;
      break;
    case 98:  // storage_class_specifier : AUTO
      result.ival = AUTO_SPEC;
      break;
    case 99:  // storage_class_specifier : REGISTER
      result.ival = REGISTER_SPEC;
      break;
    case 100:  // type_specifier : VOID
      result.ptr = sq_push(VOID_SPEC, nullptr, nullptr);
      break;
    case 101:  // type_specifier : CHAR
      result.ptr = sq_push(CHAR_SPEC, nullptr, nullptr);
      break;
    case 102:  // type_specifier : SHORT
      result.ptr = sq_push(SHORT_SPEC, nullptr, nullptr);
      break;
    case 103:  // type_specifier : INT
      result.ptr = sq_push(INT_SPEC, nullptr, nullptr);
      break;
    case 104:  // type_specifier : LONG
      result.ptr = sq_push(LONG_SPEC, nullptr, nullptr);
      break;
    case 105:  // type_specifier : FLOAT
      result.ptr = sq_push(FLOAT_SPEC, nullptr, nullptr);
      break;
    case 106:  // type_specifier : DOUBLE
      result.ptr = sq_push(DOUBLE_SPEC, nullptr, nullptr);
      break;
    case 107:  // type_specifier : SIGNED
      result.ptr = sq_push(SIGNED_SPEC, nullptr, nullptr);
      break;
    case 108:  // type_specifier : UNSIGNED
      result.ptr = sq_push(UNSIGNED_SPEC, nullptr, nullptr);
      break;
    case 109:  // type_specifier : struct_or_union_specifier
      // The specifier's type; TYERROR (after a reported error) counts as a
      // structure, and puts the declaration in error.
      result.ptr = sq_push(ty_query(v[1].type) == TYUNION ? UNION_SPEC : STRUCT_SPEC, v[1].type, nullptr);
      break;
    case 110:  // type_specifier : enum_specifier
      result.ptr = sq_push(ENUM_SPEC, v[1].type, nullptr);
      break;
    case 111:  // type_specifier : TYPEDEF_NAME
      result.ptr = sq_push(TYPENAME_SPEC, v[1].type, nullptr);  // the engine gave the type
      break;
    case 112:  // struct_or_union_specifier : struct_or_union '{' open_struct struct_declaration_list '}'
      result.type = close_struct();
      break;
    case 113:  // struct_or_union_specifier : struct_or_union identifier '{' open_struct_tag struct_declaration_list '}'
      result.type = close_struct();
      break;
    case 114:  // struct_or_union_specifier : struct_or_union identifier
      // Reduced with the next token in hand: struct s ; declares the tag
      // alone.
      result.type = tag_reference(v[1].ival == UNION_SPEC ? TYUNION : TYSTRUCT, v[2].id, yy_lookahead() == ';');
      break;
    case 115:  // struct_or_union : STRUCT
      result.ival = STRUCT_SPEC;
      break;
    case 116:  // struct_or_union : UNION
      result.ival = UNION_SPEC;
      break;
    case 117:  // struct_declaration_list : struct_declaration
      break;
    case 118:  // struct_declaration_list : struct_declaration_list struct_declaration
      break;
    case 119:  // struct_declaration : specifier_qualifier_list struct_declarator_list ';'
      add_struct_members(static_cast<spec_qual*>(v[1].ptr), v[2].members);
      break;
    case 120:  // specifier_qualifier_list : type_specifier specifier_qualifier_list_opt
      result.ptr = v[1].ptr;  // the specifier's node heads the list
      static_cast<spec_qual*>(v[1].ptr)->next = static_cast<spec_qual*>(v[2].ptr);
      break;
    case 121:  // specifier_qualifier_list : type_qualifier specifier_qualifier_list_opt
      result.ptr = sq_push(static_cast<SPECIFIER>(v[1].ival), nullptr, static_cast<spec_qual*>(v[2].ptr));
      break;
    case 122:  // specifier_qualifier_list_opt : (empty)
      result.ptr = nullptr;
      break;
    case 123:  // specifier_qualifier_list_opt : specifier_qualifier_list
      break;
    case 124:  // struct_declarator_list : struct_declarator
      break;
    case 125:  // struct_declarator_list : struct_declarator_list ',' struct_declarator
      result.members = member_list_append(v[1].members, v[3].members);
      break;
    case 126:  // struct_declarator : declarator
      result.members = member_declarator(v[1].decl, nullptr);
      break;
    case 127:  // struct_declarator : ':' constant_expression
      result.members = member_declarator(nullptr, v[2].ex);
      break;
    case 128:  // struct_declarator : declarator ':' constant_expression
      result.members = member_declarator(v[1].decl, v[3].ex);
      break;
    case 129:  // enum_specifier : ENUM '{' open_enum enumerator_list comma_opt '}'
      result.type = close_enumeration();
      break;
    case 130:  // enum_specifier : ENUM identifier '{' open_enum_tag enumerator_list comma_opt '}'
      result.type = close_enumeration();
      break;
    case 131:  // enum_specifier : ENUM identifier
      result.type = tag_reference(TYENUM, v[2].id, yy_lookahead() == ';');
      break;
    case 132:  // enumerator_list : enumerator
      break;
    case 133:  // enumerator_list : enumerator_list ',' enumerator
      break;
    case 134:  // enumerator : identifier
      add_enumerator(v[1].id, nullptr);
      break;
    case 135:  // enumerator : identifier '=' constant_expression
      add_enumerator(v[1].id, v[3].ex);
      break;
    case 136:  // type_qualifier : CONST
      result.ival = CONST_SPEC;
      break;
    case 137:  // type_qualifier : VOLATILE
      result.ival = VOLATILE_SPEC;
      break;
    case 138:  // declarator : direct_declarator
      break;
    case 139:  // declarator : pointer declarator
      result.decl = build_decl(DK_POINTER, nullptr, v[1].ival, v[2].decl, nullptr, nullptr);
      break;
    case 140:  // direct_declarator : identifier
      result.decl = build_decl(DK_ID, nullptr, 0, nullptr, nullptr, v[1].id);
      break;
    case 141:  // direct_declarator : '(' declarator ')'
      result.decl = v[2].decl;
      break;
    case 142:  // direct_declarator : direct_declarator '[' ']'
      result.decl = build_decl(DK_ARRAY, nullptr, 0, v[1].decl, nullptr, nullptr);
      break;
    case 143:  // direct_declarator : direct_declarator '[' constant_expression ']'
      result.decl = build_decl(DK_ARRAY, v[3].ex, 0, v[1].decl, nullptr, nullptr);
      break;
    case 144:  // direct_declarator : direct_declarator '(' parameter_type_list ')'
      end_prototype_scope();
      result.decl = build_decl(DK_FUNCTION, nullptr, 0, v[1].decl, v[3].params, nullptr);
      break;
    case 145:  // direct_declarator : direct_declarator '(' ')'
      // Empty parentheses declare no prototype; (void) is the empty one.
      result.decl = build_decl(DK_FUNCTION, nullptr, OLDSTYLE, v[1].decl, nullptr, nullptr);
      break;
    case 146:  // pointer : '*' specifier_qualifier_list_opt
      // The qualifiers after the '*' (const, volatile) qualify the pointer;
      // anything else written there has no effect.
      result.ival = pointer_value(sq_qualifier(static_cast<spec_qual*>(v[2].ptr)));
      sq_free(static_cast<spec_qual*>(v[2].ptr));
      break;
    case 147:  // pointer : '&'
      result.ival = kReferenceValue;
      break;
    case 148:  // parameter_type_list : parameter_list
      break;
    case 149:  // parameter_type_list : parameter_list ',' ELLIPSIS
      // The list's first node records the ellipsis for the declarator.
      result.params = v[1].params;
      if (result.params == void_params()) {
        error("`void' must be the only parameter");
        result.params = nullptr;
      }
      if (result.params != nullptr && result.params != error_params()) result.params->ellipsis = 1;
      break;
    case 150:  // parameter_list : parameter_declaration
      begin_prototype_scope();
      break;
    case 151:  // parameter_list : parameter_list ',' parameter_declaration
      // Once a parameter failed the whole list is given up; a parameter in
      // error puts the whole declarator in error.
      if (v[1].params == error_params() || v[3].params == error_params()) {
        plist_free_all(v[1].params);
        plist_free_all(v[3].params);
        result.params = error_params();
        break;
      }
      if (v[1].params == void_params() || v[3].params == void_params()) error("`void' must be the only parameter");
      if (v[1].params == nullptr || v[3].params == nullptr || v[1].params == void_params() ||
          v[3].params == void_params()) {
        plist_free_all(v[1].params);
        plist_free_all(v[3].params);
        result.params = nullptr;
        break;
      }
      v[1].params->last->next = v[3].params;
      v[1].params->last = v[3].params;
      result.params = v[1].params;
      break;
    case 152:  // parameter_declaration : declaration_specifiers declarator
      // The parameter node keeps the name, type and reference flag; the
      // declaration's records are released.
      check_identifier_lists(v[2].decl, nullptr);
      result.params = make_named_param(insert_decl(v[1].bk, v[2].decl));
      note_prototype_param(result.params);
      d_free_chain(v[2].decl);
      free_bucket(v[1].bk);
      break;
    case 155:  // type_name : specifier_qualifier_list
      {
        bucket* b = sq_bucket(static_cast<spec_qual*>(v[1].ptr));
        result.type = make_type_name(b, nullptr);
        free_bucket(b);
      }
      break;
    case 157:  // abstract_declarator : pointer
      // An abstract declarator's innermost node is a DK_ID without a name.
      result.decl = build_decl(DK_POINTER, nullptr, v[1].ival,
                               build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr), nullptr, nullptr);
      break;
    case 158:  // abstract_declarator : direct_abstract_declarator
      break;
    case 159:  // abstract_declarator : pointer abstract_declarator
      result.decl = build_decl(DK_POINTER, nullptr, v[1].ival, v[2].decl, nullptr, nullptr);
      break;
    case 160:  // direct_abstract_declarator : '(' abstract_declarator ')'
      result.decl = v[2].decl;
      break;
    case 161:  // direct_abstract_declarator : '[' ']'
      result.decl = make_unsized_array_decl(build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr));
      break;
    case 162:  // direct_abstract_declarator : '[' constant_expression ']'
      result.decl = build_decl(DK_ARRAY, v[2].ex, 0, build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr),
                               nullptr, nullptr);
      break;
    case 163:  // direct_abstract_declarator : direct_abstract_declarator '[' ']'
      result.decl = make_unsized_array_decl(v[1].decl);
      break;
    case 164:  // direct_abstract_declarator : direct_abstract_declarator '[' constant_expression ']'
      result.decl = build_decl(DK_ARRAY, v[3].ex, 0, v[1].decl, nullptr, nullptr);
      break;
    case 165:  // direct_abstract_declarator : '(' ')'
      result.decl = build_decl(DK_FUNCTION, nullptr, OLDSTYLE,
                               build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr), nullptr, nullptr);
      break;
    case 166:  // direct_abstract_declarator : '(' parameter_type_list ')'
      end_prototype_scope();
      result.decl = build_decl(DK_FUNCTION, nullptr, 0, build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr),
                               v[2].params, nullptr);
      break;
    case 167:  // direct_abstract_declarator : direct_abstract_declarator '(' ')'
      result.decl = build_decl(DK_FUNCTION, nullptr, OLDSTYLE, v[1].decl, nullptr, nullptr);
      break;
    case 168:  // direct_abstract_declarator : direct_abstract_declarator '(' parameter_type_list ')'
      end_prototype_scope();
      result.decl = build_decl(DK_FUNCTION, nullptr, 0, v[1].decl, v[3].params, nullptr);
      break;
    case 169:  // initializer : assignment_expression
      // Constants arrive folded; the initializer knows where the item lands.
      if (v[1].ex == nullptr) bug("null expression for initializer constant");
      init_expression(v[1].ex);
      break;
    case 170:  // open_brace : (empty)
      init_open_brace();
      break;
    case 171:  // element_type : (empty)
      break;
    case 172:  // initializer : '{' open_brace element_type initializer_list comma_opt '}'
      init_close_brace();
      break;
    case 173:  // comma_opt : (empty)
      break;
    case 174:  // comma_opt : ','
      break;
    case 175:  // initializer_list : initializer
      break;
    case 176:  // carry_element_type : (empty)
      break;
    case 177:  // initializer_list : initializer_list ',' carry_element_type initializer
      break;
    case 178:  // statement : labeled_statement
      break;
    case 179:  // enter_block : (empty)
      place_statement_labels(v);
      st_enter_block();
      stmt_expr_block_entered();
      encode_block_enter();
      result.ptr = statement_mark();
      break;
    case 180:  // statement : enter_block compound_statement
      encode_block_exit();
      st_exit_block();
      break;
    case 181:  // statement : expression_statement
      break;
    case 182:  // statement : selection_statement
      break;
    case 183:  // statement : iteration_statement
      break;
    case 184:  // statement : jump_statement
      break;
    case 185:  // labeled_statement : identifier ':' statement
      end_labeled_statement(v[1].id);  // placed by the statement's first action
      result = v[3];  // a statement expression's last value may stand after a label
      break;
    case 187:  // labeled_statement : CASE constant_expression ':' case_entry statement
      break;
    case 188:  // default_entry : (empty)
      {
        place_statement_labels(below(v, kDefaultEntryAt));
        result.ptr = statement_mark();
        char* label = new_symbol();
        add_default_to_switch(label);
        encode_label(label);
        restore_stack_at_case();
      }
      break;
    case 189:  // labeled_statement : DEFAULT ':' default_entry statement
      break;
    case 190:  // compound_statement : '{' '}'
      break;
    case 191:  // compound_statement : '{' statement_list '}'
      break;
    case 192:  // install_locals : (empty)
      install_alloc_local_decls(v[0].dlist);
      if (dump_all_requested()) st_dump();
      break;
    case 193:  // compound_statement : '{' declaration_list install_locals '}'
      break;
    case 194:  // install_locals_stmts : (empty)
      install_alloc_local_decls(v[0].dlist);
      stmt_expr_statements_begun();
      if (dump_all_requested()) st_dump();
      result.ptr = statement_mark();
      break;
    case 195:  // compound_statement : '{' declaration_list install_locals_stmts statement_list '}'
      break;
    case 196:  // declaration_list : declaration
      break;
    case 197:  // declaration_list : declaration_list declaration
      result.dlist = dl_append(v[1].dlist, v[2].dlist);
      break;
    case 198:  // statement_list : statement
      stmt_expr_count(v[1].ptr == &kStoredValue);
      stmt_expr_statements_begun();
      result.ptr = statement_mark();
      break;
    case 199:  // statement_list : statement_list statement
      stmt_expr_count(v[2].ptr == &kStoredValue);
      result.ptr = statement_mark();
      break;
    case 200:  // expression_statement : expression_opt ';'
      {
        // Directly inside a statement expression, the value is kept.
        place_statement_labels(v);
        bool stored = false;
        expr* e = stmt_expr_statement(v[1].ex, &stored);
        encode_expr_statement(e);
        free_expr_tree(e);
        result.ptr = stored ? &kStoredValue : nullptr;
        stmt_expr_settle();
      }
      break;
    case 201:  // selection_statement : IF '(' expression ')' if_test statement
      encode_label(v[5].text);
      statement_unmark(v[5].text);
      break;
    case 202:  // else_jump : (empty)
      result.text = static_cast<char*>(statement_mark(new_symbol()));
      encode_jump(result.text);
      encode_label(outer(v, kElseJumpAt, 5).text);  // the if_test's label
      break;
    case 203:  // selection_statement : IF '(' expression ')' if_test statement ELSE else_jump statement
      encode_label(v[8].text);
      statement_unmark(v[5].text);
      statement_unmark(v[8].text);
      break;
    case 204:  // switch_start : (empty)
      stmt_expr_settle();  // written once, where it stands
      place_statement_labels(below(v, kSwitchStartAt));
      result.text = static_cast<char*>(statement_mark(start_switch(outer(v, kSwitchStartAt, 3).ex)));
      break;
    case 205:  // selection_statement : SWITCH '(' expression ')' switch_start statement
      end_switch(v[5].text);
      statement_unmark(v[5].text);
      break;
    case 206:  // if_test : (empty)
      {
        place_statement_labels(below(v, kIfTestAt));
        stmt_expr_settle();  // written once, where it stands
        expr* e = condition_value(outer(v, kIfTestAt, 3).ex);
        if (e->tag != EX_ERROR) encode_expr(e);
        result.text = static_cast<char*>(statement_mark(new_symbol()));
        encode_cond_jump(e, 0, result.text);
        free_expr_tree(e);
      }
      break;
    case 207:  // while_test : (empty)
      {
        place_statement_labels(below(v, kWhileTestAt));
        check_not_repeated(outer(v, kWhileTestAt, 3).ex, nullptr);
        result.ptr = statement_mark();
        expr* e = condition_value(outer(v, kWhileTestAt, 3).ex);
        push_control(CT_LOOP);
        encode_label(control_top()->continue_label);
        if (e->tag != EX_ERROR) encode_expr(e);
        encode_cond_jump(e, 0, control_top()->break_label);
        free_expr_tree(e);
      }
      break;
    case 208:  // iteration_statement : WHILE '(' expression ')' while_test statement
      check_control(CT_LOOP, "gram: WHILE statement");
      encode_jump(control_top()->continue_label);
      encode_label(control_top()->break_label);
      pop_control();
      break;
    case 209:  // do_top : (empty)
      place_statement_labels(below(v, kDoTopAt));
      push_control(CT_LOOP);
      result.text = static_cast<char*>(statement_mark(new_symbol()));
      encode_label(result.text);
      break;
    case 211:  // for_start : (empty)
      place_statement_labels(below(v, kForStartAt));
      check_not_repeated(outer(v, kForStartAt, 5).ex, outer(v, kForStartAt, 7).ex);
      result.text = static_cast<char*>(
          statement_mark(start_for_loop(outer(v, kForStartAt, 3).ex, outer(v, kForStartAt, 5).ex)));
      break;
    case 212:  // iteration_statement : FOR '(' expression_opt ';' expression_opt ';' expression_opt ')' for_start statement
      end_for_loop(v[7].ex, v[9].text);
      statement_unmark(v[9].text);
      break;
    case 213:  // jump_statement : GOTO identifier ';'
      place_statement_labels(v);
      encode_goto(v[2].id);
      break;
    case 214:  // jump_statement : CONTINUE ';'
      place_statement_labels(v);
      encode_continue();
      break;
    case 215:  // jump_statement : BREAK ';'
      place_statement_labels(v);
      encode_break();
      break;
    case 216:  // jump_statement : RETURN expression_opt ';'
      place_statement_labels(v);
      encode_return(v[2].ex);
      stmt_expr_settle();
      break;
    case 217:  // translation_unit : external_declaration
      break;
    case 218:  // translation_unit : translation_unit external_declaration
      break;
    case 219:  // external_declaration : function_definition
      break;
    case 220:  // external_declaration : declaration
      break;
    case 221:  // open_implicit_function : (empty)
      open_function_definition(update_bucket(nullptr, INT_SPEC, nullptr), v[0].decl, nullptr);
      result.ptr = statement_mark();  // left of the body's '{'
      break;
    case 222:  // function_definition : declarator open_implicit_function compound_statement
      close_fcn();
      break;
    case 223:  // open_function : (empty)
      open_function_definition(v[-1].bk, v[0].decl, nullptr);
      result.ptr = statement_mark();  // left of the body's '{'
      break;
    case 224:  // function_definition : declaration_specifiers declarator open_function compound_statement
      close_fcn();
      break;
    case 225: {  // identifier : IDENTIFIER
      // The scanner measured and hashed the text as it read it.
      const yy_id_key key = yy_identifier_key(v[1].text);
      result.id = st_enter_id_hashed(v[1].text, key.len, key.hash);
      break;
    }
    case 226:  // direct_declarator : direct_declarator '(' identifier_list ')'
      result.decl = build_decl(DK_FUNCTION, nullptr, OLDSTYLE, v[1].decl, v[3].params, nullptr);
      break;
    case 227:  // identifier_list : identifier
      result.params = make_identifier_param(v[1].id, nullptr);
      break;
    case 228:  // identifier_list : identifier_list ',' identifier
      result.params = make_identifier_param(v[3].id, v[1].params);
      break;
    case 229:  // function_definition : declarator kr_declaration_list open_implicit_kr_function compound_statement
      close_fcn();
      break;
    case 230:  // open_implicit_kr_function : (empty)
      open_function_definition(update_bucket(nullptr, INT_SPEC, nullptr), v[-1].decl, v[0].dlist);
      result.ptr = statement_mark();  // left of the body's '{'
      break;
    case 231:  // function_definition : declaration_specifiers declarator kr_declaration_list open_kr_function compound_statement
      close_fcn();
      break;
    case 232:  // open_kr_function : (empty)
      open_function_definition(v[-2].bk, v[-1].decl, v[0].dlist);
      result.ptr = statement_mark();  // left of the body's '{'
      break;
    case 233:  // kr_declaration_list : kr_declaration
      break;
    case 234:  // kr_declaration_list : kr_declaration_list kr_declaration
      result.dlist = dl_append(v[1].dlist, v[2].dlist);
      break;
    case 235:  // kr_declaration : kr_declaration_specifiers kr_declarator_list ';'
      free_bucket(v[1].bk);
      result.dlist = v[2].dlist;
      break;
    case 236:  // kr_declarator_list : declarator
      // v[0]: the declaration's bucket.
      result.dlist = make_old_style_param_decl(v[0].bk, v[1].decl);
      break;
    case 237:  // kr_declarator_list : kr_declarator_list ',' carry_specifiers declarator
      result.dlist = dl_append(v[1].dlist, make_old_style_param_decl(v[3].bk, v[4].decl));
      break;
    case 238:  // declaration_specifiers : function_specifier
      result.bk = update_bucket(nullptr, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 239:  // declaration_specifiers : function_specifier declaration_specifiers
      result.bk = update_bucket(v[2].bk, static_cast<SPECIFIER>(v[1].ival), nullptr);
      break;
    case 240:  // function_specifier : INLINE
      result.ival = INLINE_SPEC;
      break;
    case 241:  // type_specifier : BUILTIN_VA_LIST
      result.ptr = sq_push(VA_LIST_SPEC, nullptr, nullptr);
      break;
    case 242:  // postfix_expression : BUILTIN_VA_START '(' builtin_argument_list_opt ')'
      result.ex = make_va_start_expr(v[3].args);
      break;
    case 243:  // postfix_expression : BUILTIN_VA_END '(' builtin_argument_list_opt ')'
      result.ex = make_va_end_expr(v[3].args);
      break;
    case 244:  // postfix_expression : BUILTIN_VA_COPY '(' builtin_argument_list_opt ')'
      result.ex = make_va_copy_expr(v[3].args);
      break;
    case 245:  // postfix_expression : BUILTIN_VA_ARG '(' assignment_expression ',' type_name ')'
      result.ex = make_va_arg_expr(v[3].ex, v[5].type);
      break;
    case 246:  // builtin_argument_list_opt : (empty)
      result.args = nullptr;
      break;
    case 247:  // builtin_argument_list_opt : builtin_argument_list
      break;
    case 248:  // builtin_argument_list : assignment_expression
      result.args = insert_builtin_arg(v[1].ex, nullptr);
      break;
    case 249:  // builtin_argument_list : builtin_argument_list ',' assignment_expression
      result.args = insert_builtin_arg(v[3].ex, v[1].args);
      break;
    case 250:  // old_style_declarator : direct_declarator '(' identifier_list ')'
      result.decl = build_decl(DK_FUNCTION, nullptr, OLDSTYLE, v[1].decl, v[3].params, nullptr);
      break;
    case 251:  // old_style_declarator : pointer old_style_declarator
      result.decl = build_decl(DK_POINTER, nullptr, v[1].ival, v[2].decl, nullptr, nullptr);
      break;
    case 252:  // open_struct : (empty)
      // v[0] is the '{', v[-1] the struct_or_union.
      open_struct(v[-1].ival == UNION_SPEC ? TYUNION : TYSTRUCT, nullptr);
      break;
    case 253:  // open_struct_tag : (empty)
      // v[-1] is the tag, v[-2] the struct_or_union.
      open_struct(v[-2].ival == UNION_SPEC ? TYUNION : TYSTRUCT, v[-1].id);
      break;
    case 254:  // open_enum : (empty)
      open_enumeration(nullptr);
      break;
    case 255:  // open_enum_tag : (empty)
      open_enumeration(v[-1].id);  // v[-1] is the tag
      break;
    case 256:  // struct_declaration : specifier_qualifier_list ';'
      add_anonymous_member(static_cast<spec_qual*>(v[1].ptr));
      break;
    case 257:  // statement_list : statement_list declaration
      stmt_expr_count(false);
      stmt_expr_settle();  // its initializers were written where they stand
      // Reserved and run where it stands; in scope from its declarators.
      install_declaration_here(v[2].dlist);
      result.ptr = statement_mark();
      break;
    case 258:  // for_scope : (empty)
      place_statement_labels(below(v, kForScopeAt));
      st_enter_block();
      stmt_expr_block_entered();
      encode_block_enter();
      set_for_declaration(true);
      break;
    case 259:  // for_declared : (empty)
      set_for_declaration(false);
      install_declaration_here(v[0].dlist);
      break;
    case 260:  // for_decl_start : (empty)
      check_not_repeated(outer(v, kForDeclStartAt, 6).ex, outer(v, kForDeclStartAt, 8).ex);
      result.text = static_cast<char*>(statement_mark(start_for_loop(nullptr, outer(v, kForDeclStartAt, 6).ex)));
      break;
    case 261:  // iteration_statement : FOR '(' for_scope declaration for_declared expression_opt ';' expression_opt ')' for_decl_start statement
      end_for_loop(v[8].ex, v[10].text);
      statement_unmark(v[10].text);
      encode_block_exit();
      st_exit_block();
      break;
    case 262:  // declaration : static_assert_declaration
      break;
    case 263:  // static_assert_declaration : STATIC_ASSERT '(' constant_expression ',' STRING_LITERAL ')' ';'
      check_static_assert(v[3].ex, v[5].text);
      result.dlist = nullptr;
      break;
    case 264:  // declaration_specifiers : alignment_specifier
      result.bk = empty_bucket();
      result.bk->align = uint32_t(v[1].ival);
      break;
    case 265:  // declaration_specifiers : alignment_specifier declaration_specifiers
      // The strictest alignment asked for holds.
      result.bk = v[2].bk;
      if (uint32_t(v[1].ival) > result.bk->align) result.bk->align = uint32_t(v[1].ival);
      break;
    case 266:  // alignment_specifier : ALIGNAS '(' type_name ')'
      free_expr_tree(take_type_name_sizes(v[3].type));
      result.ival = ty_query(v[3].type) == TYERROR ? 0 : int32_t(ty_alignof(v[3].type));
      break;
    case 267:  // alignment_specifier : ALIGNAS '(' constant_expression ')'
      result.ival = int32_t(alignas_value(v[3].ex));
      break;
    case 268:  // function_specifier : NORETURN
      result.ival = NORETURN_SPEC;
      break;
    case 269:  // unary_expression : ALIGNOF '(' type_name ')'
      free_expr_tree(take_type_name_sizes(v[3].type));
      result.ex = make_alignof_type_expr(v[3].type);
      break;
    case 270:  // primary_expression : GENERIC '(' generic_controlling ',' generic_assoc_list ')'
      result.ex = generic_end();
      break;
    case 271:  // generic_controlling : assignment_expression
      generic_begin(v[1].ex);
      break;
    case 272:  // generic_assoc_list : generic_association
      break;
    case 273:  // generic_assoc_list : generic_assoc_list ',' generic_association
      break;
    case 274:  // generic_association : type_name ':' assignment_expression
      free_expr_tree(take_type_name_sizes(v[1].type));
      generic_association(v[1].type, v[3].ex);
      break;
    case 275:  // generic_association : DEFAULT ':' assignment_expression
      generic_association(nullptr, v[3].ex);
      break;
    case 276:  // direct_declarator : direct_declarator '[' array_marks ']'
      result.decl = sized_by_marks(v[1].decl, nullptr, v[3].ival);
      break;
    case 277:  // direct_declarator : direct_declarator '[' array_marks constant_expression ']'
      result.decl = sized_by_marks(v[1].decl, v[4].ex, v[3].ival);
      break;
    case 278:  // direct_declarator : direct_declarator '[' '*' ']'
      result.decl = sized_by_marks(v[1].decl, nullptr, AM_STAR);
      break;
    case 279:  // direct_abstract_declarator : '[' array_marks ']'
      result.decl = sized_by_marks(build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr), nullptr, v[2].ival);
      break;
    case 280:  // direct_abstract_declarator : '[' array_marks constant_expression ']'
      result.decl = sized_by_marks(build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr), v[3].ex, v[2].ival);
      break;
    case 281:  // direct_abstract_declarator : '[' '*' ']'
      result.decl = sized_by_marks(build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr), nullptr, AM_STAR);
      break;
    case 282:  // direct_abstract_declarator : direct_abstract_declarator '[' array_marks ']'
      result.decl = sized_by_marks(v[1].decl, nullptr, v[3].ival);
      break;
    case 283:  // direct_abstract_declarator : direct_abstract_declarator '[' array_marks constant_expression ']'
      result.decl = sized_by_marks(v[1].decl, v[4].ex, v[3].ival);
      break;
    case 284:  // direct_abstract_declarator : direct_abstract_declarator '[' '*' ']'
      result.decl = sized_by_marks(v[1].decl, nullptr, AM_STAR);
      break;
    case 285:  // array_marks : STATIC
      result.ival = AM_STATIC;
      break;
    case 286:  // array_marks : STATIC array_qualifier_list
      result.ival = AM_STATIC | AM_QUALIFIED;
      break;
    case 287:  // array_marks : array_qualifier_list
      result.ival = AM_QUALIFIED;
      break;
    case 288:  // array_marks : array_qualifier_list STATIC
      result.ival = AM_STATIC | AM_QUALIFIED;
      break;
    case 289:  // array_qualifier_list : type_qualifier
      break;
    case 290:  // array_qualifier_list : array_qualifier_list type_qualifier
      break;
    case 291:  // struct_declaration : static_assert_declaration
      break;
    case 292:  // struct_declaration : member_alignment specifier_qualifier_list struct_declarator_list ';'
      add_struct_members(static_cast<spec_qual*>(v[2].ptr), v[3].members, uint32_t(v[1].ival));
      break;
    case 293:  // member_alignment : alignment_specifier
      break;
    case 294:  // member_alignment : member_alignment alignment_specifier
      // The strictest alignment asked for holds.
      if (v[2].ival > result.ival) result.ival = v[2].ival;
      break;
    case 295:  // type_qualifier : RESTRICT
      result.ival = RESTRICT_SPEC;
      break;
    case 320:  // type_specifier : BOOL
      result.ptr = sq_push(BOOL_SPEC, nullptr, nullptr);
      break;
    case 321:  // initializer_list : designation initializer
      break;
    case 322:  // initializer_list : initializer_list ',' carry_element_type designation initializer
      break;
    case 323:  // designation : designator_list '='
      init_designation_end();
      break;
    case 324:  // designator_list : designator
      break;
    case 325:  // designator_list : designator_list designator
      break;
    case 326:  // designator : '[' constant_expression ']'
      init_designator_index(v[2].ex);
      break;
    case 327:  // designator : '.' identifier
      init_designator_member(v[2].id);
      break;
    case 328:  // postfix_expression : '(' type_name ')' '{' compound_start initializer_list comma_opt '}'
      result.ex = compound_literal_end();
      break;
    case 329:  // compound_start : (empty)
      // v[-2] is the type name; its items go to the literal's object.
      free_expr_tree(take_type_name_sizes(v[-2].type));
      compound_literal_begin(v[-2].type);
      break;
    // Kept apart, so that their registers are not saved for every action.
    case 153: case 154: case 156: case 186: case 210:
      return more_actions(prod, v, result);
    case 296:  // declaration_specifiers : ATTRIBUTE
      result.bk = bucket_add_attributes(nullptr, v[1].attrs);
      break;
    case 297:  // declaration_specifiers : ATTRIBUTE declaration_specifiers
      result.bk = bucket_add_attributes(v[2].bk, v[1].attrs);
      break;
    case 298:  // specifier_qualifier_list : ATTRIBUTE specifier_qualifier_list_opt
      // The attributes of a type name or a member change nothing onecc
      // translates (attr_check has reported those it does not know).
      result.ptr = v[2].ptr;
      break;
    case 299:  // declarator : direct_declarator declarator_attributes
      result.decl = add_declarator_attributes(v[1].decl, v[2].attrs);
      break;
    case 300:  // declarator_attributes : declarator_attribute
      break;
    case 301:  // declarator_attributes : declarator_attributes declarator_attribute
      result.attrs = attr_join(v[1].attrs, v[2].attrs);
      break;
    case 302:  // declarator_attribute : ATTRIBUTE
      break;
    case 303:  // declarator_attribute : ASM
      break;
    case 304:  // external_declaration : ASM ';'
      error("asm statements are not supported");
      break;
    case 305:  // statement : ASM ';'
      place_statement_labels(v);
      error("asm statements are not supported");
      break;
    case 306:  // kr_declaration_specifiers : storage_class_specifier
      return gram_action(82, v, result);
    case 307:  // kr_declaration_specifiers : storage_class_specifier declaration_specifiers
      return gram_action(83, v, result);
    case 308:  // kr_declaration_specifiers : type_specifier
      return gram_action(84, v, result);
    case 309:  // kr_declaration_specifiers : type_specifier declaration_specifiers
      return gram_action(85, v, result);
    case 310:  // kr_declaration_specifiers : type_qualifier
      return gram_action(86, v, result);
    case 311:  // kr_declaration_specifiers : type_qualifier declaration_specifiers
      return gram_action(87, v, result);
    case 312:  // postfix_expression : BUILTIN '(' builtin_argument_list_opt ')'
      result.ex = make_builtin_call(v[1].text, v[3].args);
      break;
    case 313:  // primary_expression : '(' stmt_expr_open compound_statement ')'
      result.ex = stmt_expr_close();
      break;
    case 314:  // stmt_expr_open : (empty)
      stmt_expr_open();
      result.ptr = statement_mark();  // left of the '{'
      break;
    case 315:  // struct_or_union : struct_or_union ATTRIBUTE
      break;
    case 316:  // postfix_expression : BUILTIN_OFFSETOF '(' type_name ',' offsetof_member ')'
      result.ex = offsetof_end(static_cast<offsetof_walk*>(v[5].ptr));
      break;
    case 317:  // offsetof_member : identifier
      result.ptr = offsetof_begin(v[-1].type, v[1].id);  // v[-1]: the type_name, v[0] the ','
      break;
    case 318:  // offsetof_member : offsetof_member '.' identifier
      result.ptr = offsetof_member(static_cast<offsetof_walk*>(v[1].ptr), v[3].id);
      break;
    case 319:  // offsetof_member : offsetof_member '[' expression ']'
      result.ptr = offsetof_index(static_cast<offsetof_walk*>(v[1].ptr), v[3].ex);
      break;
    default:
      break;
  }
  return result;
}
