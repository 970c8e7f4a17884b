// The translation actions, one case per production of gram.y, headed by the
// production's text.  v[1] .. v[n] are the values of the right side's symbols
// ($1 .. $n); v[0] and v[-1] are the entries just left of the production, the
// values inherited from the enclosing construct.  `result` starts as v[1]
// (the value a production without an action passes on).
#include "front/gram.h"

void gram_action(int prod, YYSTYPE* v, YYSTYPE& result);

void gram_action(int prod, YYSTYPE* v, YYSTYPE& result) {
  (void)v;
  (void)result;
  switch (prod) {
    case 2:  // primary_expression : identifier
      break;
    case 3:  // primary_expression : INT_CONSTANT
      break;
    case 4:  // primary_expression : FLOAT_CONSTANT
      break;
    case 5:  // primary_expression : STRING_LITERAL
      break;
    case 6:  // primary_expression : '(' expression ')'
      break;
    case 7:  // postfix_expression : primary_expression
      break;
    case 8:  // postfix_expression : postfix_expression '[' expression ']'
      break;
    case 9:  // postfix_expression : postfix_expression '(' argument_expression_list_opt ')'
      break;
    case 10:  // postfix_expression : postfix_expression '.' identifier
      break;
    case 11:  // postfix_expression : postfix_expression ARROW identifier
      break;
    case 12:  // postfix_expression : postfix_expression INC
      break;
    case 13:  // postfix_expression : postfix_expression DEC
      break;
    case 14:  // argument_expression_list_opt : (empty)
      break;
    case 15:  // argument_expression_list_opt : argument_expression_list
      break;
    case 16:  // argument_expression_list : assignment_expression
      break;
    case 17:  // argument_expression_list : argument_expression_list ',' assignment_expression
      break;
    case 18:  // unary_expression : postfix_expression
      break;
    case 19:  // unary_expression : INC unary_expression
      break;
    case 20:  // unary_expression : DEC unary_expression
      break;
    case 21:  // unary_expression : unary_operator cast_expression
      break;
    case 22:  // unary_expression : SIZEOF unary_expression
      break;
    case 23:  // unary_expression : SIZEOF '(' type_name ')'
      break;
    case 24:  // unary_operator : '&'
      break;
    case 25:  // unary_operator : '*'
      break;
    case 26:  // unary_operator : '+'
      break;
    case 27:  // unary_operator : '-'
      break;
    case 28:  // unary_operator : '~'
      break;
    case 29:  // unary_operator : '!'
      break;
    case 30:  // cast_expression : unary_expression
      break;
    case 31:  // cast_expression : '(' type_name ')' cast_expression
      break;
    case 32:  // multiplicative_expression : cast_expression
      break;
    case 33:  // multiplicative_expression : multiplicative_expression '*' cast_expression
      break;
    case 34:  // multiplicative_expression : multiplicative_expression '/' cast_expression
      break;
    case 35:  // multiplicative_expression : multiplicative_expression '%' cast_expression
      break;
    case 36:  // additive_expression : multiplicative_expression
      break;
    case 37:  // additive_expression : additive_expression '+' multiplicative_expression
      break;
    case 38:  // additive_expression : additive_expression '-' multiplicative_expression
      break;
    case 39:  // shift_expression : additive_expression
      break;
    case 40:  // shift_expression : shift_expression SHL additive_expression
      break;
    case 41:  // shift_expression : shift_expression SHR additive_expression
      break;
    case 42:  // relational_expression : shift_expression
      break;
    case 43:  // relational_expression : relational_expression '<' shift_expression
      break;
    case 44:  // relational_expression : relational_expression '>' shift_expression
      break;
    case 45:  // relational_expression : relational_expression LE shift_expression
      break;
    case 46:  // relational_expression : relational_expression GE shift_expression
      break;
    case 47:  // equality_expression : relational_expression
      break;
    case 48:  // equality_expression : equality_expression EQ relational_expression
      break;
    case 49:  // equality_expression : equality_expression NE relational_expression
      break;
    case 50:  // and_expression : equality_expression
      break;
    case 51:  // and_expression : and_expression '&' equality_expression
      break;
    case 52:  // exclusive_or_expression : and_expression
      break;
    case 53:  // exclusive_or_expression : exclusive_or_expression '^' and_expression
      break;
    case 54:  // inclusive_or_expression : exclusive_or_expression
      break;
    case 55:  // inclusive_or_expression : inclusive_or_expression '|' exclusive_or_expression
      break;
    case 56:  // logical_and_expression : inclusive_or_expression
      break;
    case 57:  // logical_and_expression : logical_and_expression AND_AND inclusive_or_expression
      break;
    case 58:  // logical_or_expression : logical_and_expression
      break;
    case 59:  // logical_or_expression : logical_or_expression OR_OR logical_and_expression
      break;
    case 60:  // conditional_expression : logical_or_expression
      break;
    case 61:  // conditional_expression : logical_or_expression '?' expression ':' conditional_expression
      break;
    case 62:  // assignment_expression : conditional_expression
      break;
    case 63:  // assignment_expression : unary_expression assignment_operator assignment_expression
      break;
    case 64:  // assignment_operator : '='
      break;
    case 65:  // assignment_operator : MUL_ASSIGN
      break;
    case 66:  // assignment_operator : DIV_ASSIGN
      break;
    case 67:  // assignment_operator : MOD_ASSIGN
      break;
    case 68:  // assignment_operator : ADD_ASSIGN
      break;
    case 69:  // assignment_operator : SUB_ASSIGN
      break;
    case 70:  // assignment_operator : SHL_ASSIGN
      break;
    case 71:  // assignment_operator : SHR_ASSIGN
      break;
    case 72:  // assignment_operator : AND_ASSIGN
      break;
    case 73:  // assignment_operator : XOR_ASSIGN
      break;
    case 74:  // assignment_operator : OR_ASSIGN
      break;
    case 75:  // expression : assignment_expression
      break;
    case 76:  // expression : expression ',' assignment_expression
      break;
    case 77:  // constant_expression : conditional_expression
      break;
    case 78:  // expression_opt : (empty)
      break;
    case 79:  // expression_opt : expression
      break;
    case 80:  // declaration : declaration_specifiers ';'
      break;
    case 81:  // declaration : declaration_specifiers init_declarator_list ';'
      break;
    case 82:  // declaration_specifiers : storage_class_specifier
      break;
    case 83:  // declaration_specifiers : storage_class_specifier declaration_specifiers
      break;
    case 84:  // declaration_specifiers : type_specifier
      break;
    case 85:  // declaration_specifiers : type_specifier declaration_specifiers
      break;
    case 86:  // declaration_specifiers : type_qualifier
      break;
    case 87:  // declaration_specifiers : type_qualifier declaration_specifiers
      break;
    case 88:  // init_declarator_list : init_declarator
      break;
    case 89:  // carry_specifiers : (empty)
      break;
    case 90:  // init_declarator_list : init_declarator_list ',' carry_specifiers init_declarator
      break;
    case 91:  // init_declarator : declarator
      break;
    case 92:  // declare_initialized : (empty)
      break;
    case 93:  // initializer_type : (empty)
      break;
    case 94:  // init_declarator : declarator '=' declare_initialized initializer_type initializer
      break;
    case 95:  // storage_class_specifier : TYPEDEF
      break;
    case 96:  // storage_class_specifier : EXTERN
      break;
    case 97:  // storage_class_specifier : STATIC
      break;
    case 98:  // storage_class_specifier : AUTO
      break;
    case 99:  // storage_class_specifier : REGISTER
      break;
    case 100:  // type_specifier : VOID
      break;
    case 101:  // type_specifier : CHAR
      break;
    case 102:  // type_specifier : SHORT
      break;
    case 103:  // type_specifier : INT
      break;
    case 104:  // type_specifier : LONG
      break;
    case 105:  // type_specifier : FLOAT
      break;
    case 106:  // type_specifier : DOUBLE
      break;
    case 107:  // type_specifier : SIGNED
      break;
    case 108:  // type_specifier : UNSIGNED
      break;
    case 109:  // type_specifier : struct_or_union_specifier
      break;
    case 110:  // type_specifier : enum_specifier
      break;
    case 111:  // type_specifier : TYPEDEF_NAME
      break;
    case 112:  // struct_or_union_specifier : struct_or_union '{' struct_declaration_list '}'
      break;
    case 113:  // struct_or_union_specifier : struct_or_union identifier '{' struct_declaration_list '}'
      break;
    case 114:  // struct_or_union_specifier : struct_or_union identifier
      break;
    case 115:  // struct_or_union : STRUCT
      break;
    case 116:  // struct_or_union : UNION
      break;
    case 117:  // struct_declaration_list : struct_declaration
      break;
    case 118:  // struct_declaration_list : struct_declaration_list struct_declaration
      break;
    case 119:  // struct_declaration : specifier_qualifier_list struct_declarator_list ';'
      break;
    case 120:  // specifier_qualifier_list : type_specifier specifier_qualifier_list_opt
      break;
    case 121:  // specifier_qualifier_list : type_qualifier specifier_qualifier_list_opt
      break;
    case 122:  // specifier_qualifier_list_opt : (empty)
      break;
    case 123:  // specifier_qualifier_list_opt : specifier_qualifier_list
      break;
    case 124:  // struct_declarator_list : struct_declarator
      break;
    case 125:  // struct_declarator_list : struct_declarator_list ',' struct_declarator
      break;
    case 126:  // struct_declarator : declarator
      break;
    case 127:  // struct_declarator : ':' constant_expression
      break;
    case 128:  // struct_declarator : declarator ':' constant_expression
      break;
    case 129:  // enum_specifier : ENUM '{' enumerator_list '}'
      break;
    case 130:  // enum_specifier : ENUM identifier '{' enumerator_list '}'
      break;
    case 131:  // enum_specifier : ENUM identifier
      break;
    case 132:  // enumerator_list : enumerator
      break;
    case 133:  // enumerator_list : enumerator_list ',' enumerator
      break;
    case 134:  // enumerator : identifier
      break;
    case 135:  // enumerator : identifier '=' constant_expression
      break;
    case 136:  // type_qualifier : CONST
      break;
    case 137:  // type_qualifier : VOLATILE
      break;
    case 138:  // declarator : direct_declarator
      break;
    case 139:  // declarator : pointer declarator
      break;
    case 140:  // direct_declarator : identifier
      break;
    case 141:  // direct_declarator : '(' declarator ')'
      break;
    case 142:  // direct_declarator : direct_declarator '[' ']'
      break;
    case 143:  // direct_declarator : direct_declarator '[' constant_expression ']'
      break;
    case 144:  // direct_declarator : direct_declarator '(' parameter_type_list ')'
      break;
    case 145:  // direct_declarator : direct_declarator '(' ')'
      break;
    case 146:  // pointer : '*' specifier_qualifier_list_opt
      break;
    case 147:  // pointer : '&'
      break;
    case 148:  // parameter_type_list : parameter_list
      break;
    case 149:  // parameter_type_list : parameter_list ',' ELLIPSIS
      break;
    case 150:  // parameter_list : parameter_declaration
      break;
    case 151:  // parameter_list : parameter_list ',' parameter_declaration
      break;
    case 152:  // parameter_declaration : declaration_specifiers declarator
      break;
    case 153:  // parameter_declaration : declaration_specifiers
      break;
    case 154:  // parameter_declaration : declaration_specifiers abstract_declarator
      break;
    case 155:  // type_name : specifier_qualifier_list
      break;
    case 156:  // type_name : specifier_qualifier_list abstract_declarator
      break;
    case 157:  // abstract_declarator : pointer
      break;
    case 158:  // abstract_declarator : direct_abstract_declarator
      break;
    case 159:  // abstract_declarator : pointer abstract_declarator
      break;
    case 160:  // direct_abstract_declarator : '(' abstract_declarator ')'
      break;
    case 161:  // direct_abstract_declarator : '[' ']'
      break;
    case 162:  // direct_abstract_declarator : '[' constant_expression ']'
      break;
    case 163:  // direct_abstract_declarator : direct_abstract_declarator '[' ']'
      break;
    case 164:  // direct_abstract_declarator : direct_abstract_declarator '[' constant_expression ']'
      break;
    case 165:  // direct_abstract_declarator : '(' ')'
      break;
    case 166:  // direct_abstract_declarator : '(' parameter_type_list ')'
      break;
    case 167:  // direct_abstract_declarator : direct_abstract_declarator '(' ')'
      break;
    case 168:  // direct_abstract_declarator : direct_abstract_declarator '(' parameter_type_list ')'
      break;
    case 169:  // initializer : assignment_expression
      break;
    case 170:  // open_brace : (empty)
      break;
    case 171:  // element_type : (empty)
      break;
    case 172:  // initializer : '{' open_brace element_type initializer_list comma_opt '}'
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
      break;
    case 180:  // statement : enter_block compound_statement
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
      break;
    case 186:  // case_entry : (empty)
      break;
    case 187:  // labeled_statement : CASE constant_expression ':' case_entry statement
      break;
    case 188:  // default_entry : (empty)
      break;
    case 189:  // labeled_statement : DEFAULT ':' default_entry statement
      break;
    case 190:  // compound_statement : '{' '}'
      break;
    case 191:  // compound_statement : '{' statement_list '}'
      break;
    case 192:  // install_locals : (empty)
      break;
    case 193:  // compound_statement : '{' declaration_list install_locals '}'
      break;
    case 194:  // install_locals_stmts : (empty)
      break;
    case 195:  // compound_statement : '{' declaration_list install_locals_stmts statement_list '}'
      break;
    case 196:  // declaration_list : declaration
      break;
    case 197:  // declaration_list : declaration_list declaration
      break;
    case 198:  // statement_list : statement
      break;
    case 199:  // statement_list : statement_list statement
      break;
    case 200:  // expression_statement : expression_opt ';'
      break;
    case 201:  // selection_statement : IF '(' expression ')' if_test statement
      break;
    case 202:  // else_jump : (empty)
      break;
    case 203:  // selection_statement : IF '(' expression ')' if_test statement ELSE else_jump statement
      break;
    case 204:  // switch_start : (empty)
      break;
    case 205:  // selection_statement : SWITCH '(' expression ')' switch_start statement
      break;
    case 206:  // if_test : (empty)
      break;
    case 207:  // while_test : (empty)
      break;
    case 208:  // iteration_statement : WHILE '(' expression ')' while_test statement
      break;
    case 209:  // do_top : (empty)
      break;
    case 210:  // iteration_statement : DO do_top statement WHILE '(' expression ')' ';'
      break;
    case 211:  // for_start : (empty)
      break;
    case 212:  // iteration_statement : FOR '(' expression_opt ';' expression_opt ';' expression_opt ')' for_start statement
      break;
    case 213:  // jump_statement : GOTO identifier ';'
      break;
    case 214:  // jump_statement : CONTINUE ';'
      break;
    case 215:  // jump_statement : BREAK ';'
      break;
    case 216:  // jump_statement : RETURN expression_opt ';'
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
      break;
    case 222:  // function_definition : declarator open_implicit_function compound_statement
      break;
    case 223:  // open_function : (empty)
      break;
    case 224:  // function_definition : declaration_specifiers declarator open_function compound_statement
      break;
    case 225:  // identifier : IDENTIFIER
      break;
    default:
      break;
  }
}
