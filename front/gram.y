# The grammar: the declaration, expression and statement syntax of C, plus
# reference declarators.  tools/lalrgen turns it into LALR(1) tables at build
# time.  Each production has its number; the actions in gram.cpp are keyed by it.
# A token line gives the token and its code; quoted characters are tokens whose
# code is the character itself; END (code 0) is the end of the input.  The
# build writes the token enumeration (YYTOKEN) from these lines.  A production
# that ends in %pass has no case in gram.cpp's action switch: it passes the
# value of its first symbol on (an empty one carries zero), and the engine
# reduces it without calling the switch (tests/test_lalrgen.cpp checks the
# marks against the switch's empty cases).
# Lines whose first word begins with # are comments.

%token IDENTIFIER 258
%token STRING_LITERAL 259
%token INT_CONSTANT 260
%token FLOAT_CONSTANT 261
%token SIZEOF 262
%token ARROW 263
%token INC 264
%token DEC 265
%token SHL 266
%token SHR 267
%token LE 268
%token GE 269
%token EQ 270
%token NE 271
%token AND_AND 272
%token OR_OR 273
%token MUL_ASSIGN 274
%token DIV_ASSIGN 275
%token MOD_ASSIGN 276
%token ADD_ASSIGN 277
%token SUB_ASSIGN 278
%token SHL_ASSIGN 279
%token SHR_ASSIGN 280
%token AND_ASSIGN 281
%token XOR_ASSIGN 282
%token OR_ASSIGN 283
# An identifier that names a type where it is read: the parse engine asks
# the symbol table as it reads each IDENTIFIER (gram_engine.cpp), and its
# value is the type.
%token TYPEDEF_NAME 284
%token TYPEDEF 285
%token EXTERN 286
%token STATIC 287
%token AUTO 288
%token REGISTER 289
%token CHAR 290
%token SHORT 291
%token INT 292
%token LONG 293
%token SIGNED 294
%token UNSIGNED 295
%token FLOAT 296
%token DOUBLE 297
%token CONST 298
%token VOLATILE 299
%token VOID 300
%token STRUCT 301
%token UNION 302
%token ENUM 303
%token ELLIPSIS 304
%token CASE 305
%token DEFAULT 306
%token IF 307
%token ELSE 308
%token SWITCH 309
%token WHILE 310
%token DO 311
%token FOR 312
%token GOTO 313
%token CONTINUE 314
%token BREAK 315
%token RETURN 316
%token BAD_CHAR 317
%token INLINE 318
%token BUILTIN_VA_LIST 319
%token BUILTIN_VA_START 320
%token BUILTIN_VA_ARG 321
%token BUILTIN_VA_END 322
%token BUILTIN_VA_COPY 323
%token STATIC_ASSERT 324
%token ALIGNAS 325
%token ALIGNOF 326
%token NORETURN 327
%token GENERIC 328
%token RESTRICT 329
%token BOOL 330

# The one conflict of the grammar, the dangling else: after
# IF '(' expression ')' if_test statement with ELSE as the lookahead the parser
# shifts rather than reducing production 201, so an else belongs to the nearest
# unmatched if.  Any other conflict fails the build.
%prefer-shift ELSE 201


1 accept : translation_unit END
2 primary_expression : identifier
3 primary_expression : INT_CONSTANT
4 primary_expression : FLOAT_CONSTANT
5 primary_expression : STRING_LITERAL
6 primary_expression : '(' expression ')'
7 postfix_expression : primary_expression %pass
8 postfix_expression : postfix_expression '[' expression ']'
9 postfix_expression : postfix_expression '(' argument_expression_list_opt ')'
10 postfix_expression : postfix_expression '.' identifier
11 postfix_expression : postfix_expression ARROW identifier
12 postfix_expression : postfix_expression INC
13 postfix_expression : postfix_expression DEC
14 argument_expression_list_opt :
15 argument_expression_list_opt : argument_expression_list %pass
16 argument_expression_list : assignment_expression
17 argument_expression_list : argument_expression_list ',' assignment_expression
18 unary_expression : postfix_expression %pass
19 unary_expression : INC unary_expression
20 unary_expression : DEC unary_expression
21 unary_expression : unary_operator cast_expression
22 unary_expression : SIZEOF unary_expression
23 unary_expression : SIZEOF '(' type_name ')'
24 unary_operator : '&'
25 unary_operator : '*'
26 unary_operator : '+'
27 unary_operator : '-'
28 unary_operator : '~'
29 unary_operator : '!'
30 cast_expression : unary_expression %pass
31 cast_expression : '(' type_name ')' cast_expression
32 multiplicative_expression : cast_expression %pass
33 multiplicative_expression : multiplicative_expression '*' cast_expression
34 multiplicative_expression : multiplicative_expression '/' cast_expression
35 multiplicative_expression : multiplicative_expression '%' cast_expression
36 additive_expression : multiplicative_expression %pass
37 additive_expression : additive_expression '+' multiplicative_expression
38 additive_expression : additive_expression '-' multiplicative_expression
39 shift_expression : additive_expression %pass
40 shift_expression : shift_expression SHL additive_expression
41 shift_expression : shift_expression SHR additive_expression
42 relational_expression : shift_expression %pass
43 relational_expression : relational_expression '<' shift_expression
44 relational_expression : relational_expression '>' shift_expression
45 relational_expression : relational_expression LE shift_expression
46 relational_expression : relational_expression GE shift_expression
47 equality_expression : relational_expression %pass
48 equality_expression : equality_expression EQ relational_expression
49 equality_expression : equality_expression NE relational_expression
50 and_expression : equality_expression %pass
51 and_expression : and_expression '&' equality_expression
52 exclusive_or_expression : and_expression %pass
53 exclusive_or_expression : exclusive_or_expression '^' and_expression
54 inclusive_or_expression : exclusive_or_expression %pass
55 inclusive_or_expression : inclusive_or_expression '|' exclusive_or_expression
56 logical_and_expression : inclusive_or_expression %pass
57 logical_and_expression : logical_and_expression AND_AND inclusive_or_expression
58 logical_or_expression : logical_and_expression %pass
59 logical_or_expression : logical_or_expression OR_OR logical_and_expression
60 conditional_expression : logical_or_expression %pass
61 conditional_expression : logical_or_expression '?' expression ':' conditional_expression
62 assignment_expression : conditional_expression %pass
63 assignment_expression : unary_expression assignment_operator assignment_expression
64 assignment_operator : '='
65 assignment_operator : MUL_ASSIGN
66 assignment_operator : DIV_ASSIGN
67 assignment_operator : MOD_ASSIGN
68 assignment_operator : ADD_ASSIGN
69 assignment_operator : SUB_ASSIGN
70 assignment_operator : SHL_ASSIGN
71 assignment_operator : SHR_ASSIGN
72 assignment_operator : AND_ASSIGN
73 assignment_operator : XOR_ASSIGN
74 assignment_operator : OR_ASSIGN
75 expression : assignment_expression %pass
76 expression : expression ',' assignment_expression
77 constant_expression : conditional_expression %pass
78 expression_opt :
79 expression_opt : expression %pass
80 declaration : declaration_specifiers ';'
81 declaration : declaration_specifiers init_declarator_list ';'
82 declaration_specifiers : storage_class_specifier
83 declaration_specifiers : storage_class_specifier declaration_specifiers
84 declaration_specifiers : type_specifier
85 declaration_specifiers : type_specifier declaration_specifiers
86 declaration_specifiers : type_qualifier
87 declaration_specifiers : type_qualifier declaration_specifiers
88 init_declarator_list : init_declarator
89 carry_specifiers :
90 init_declarator_list : init_declarator_list ',' carry_specifiers init_declarator
91 init_declarator : declarator
92 declare_initialized :
93 initializer_type : %pass
94 init_declarator : declarator '=' declare_initialized initializer_type initializer
95 storage_class_specifier : TYPEDEF
96 storage_class_specifier : EXTERN
97 storage_class_specifier : STATIC
98 storage_class_specifier : AUTO
99 storage_class_specifier : REGISTER
100 type_specifier : VOID
101 type_specifier : CHAR
102 type_specifier : SHORT
103 type_specifier : INT
104 type_specifier : LONG
105 type_specifier : FLOAT
106 type_specifier : DOUBLE
107 type_specifier : SIGNED
108 type_specifier : UNSIGNED
109 type_specifier : struct_or_union_specifier
110 type_specifier : enum_specifier
111 type_specifier : TYPEDEF_NAME
112 struct_or_union_specifier : struct_or_union '{' open_struct struct_declaration_list '}'
113 struct_or_union_specifier : struct_or_union identifier '{' open_struct_tag struct_declaration_list '}'
114 struct_or_union_specifier : struct_or_union identifier
115 struct_or_union : STRUCT
116 struct_or_union : UNION
117 struct_declaration_list : struct_declaration %pass
118 struct_declaration_list : struct_declaration_list struct_declaration %pass
119 struct_declaration : specifier_qualifier_list struct_declarator_list ';'
120 specifier_qualifier_list : type_specifier specifier_qualifier_list_opt
121 specifier_qualifier_list : type_qualifier specifier_qualifier_list_opt
122 specifier_qualifier_list_opt :
123 specifier_qualifier_list_opt : specifier_qualifier_list %pass
124 struct_declarator_list : struct_declarator %pass
125 struct_declarator_list : struct_declarator_list ',' struct_declarator
126 struct_declarator : declarator
127 struct_declarator : ':' constant_expression
128 struct_declarator : declarator ':' constant_expression
129 enum_specifier : ENUM '{' open_enum enumerator_list comma_opt '}'
130 enum_specifier : ENUM identifier '{' open_enum_tag enumerator_list comma_opt '}'
131 enum_specifier : ENUM identifier
132 enumerator_list : enumerator %pass
133 enumerator_list : enumerator_list ',' enumerator %pass
134 enumerator : identifier
135 enumerator : identifier '=' constant_expression
136 type_qualifier : CONST
137 type_qualifier : VOLATILE
138 declarator : direct_declarator %pass
139 declarator : pointer declarator
140 direct_declarator : identifier
141 direct_declarator : '(' declarator ')'
142 direct_declarator : direct_declarator '[' ']'
143 direct_declarator : direct_declarator '[' constant_expression ']'
144 direct_declarator : direct_declarator '(' parameter_type_list ')'
145 direct_declarator : direct_declarator '(' ')'
146 pointer : '*' specifier_qualifier_list_opt
147 pointer : '&'
148 parameter_type_list : parameter_list %pass
149 parameter_type_list : parameter_list ',' ELLIPSIS
150 parameter_list : parameter_declaration
151 parameter_list : parameter_list ',' parameter_declaration
152 parameter_declaration : declaration_specifiers declarator
153 parameter_declaration : declaration_specifiers
154 parameter_declaration : declaration_specifiers abstract_declarator
155 type_name : specifier_qualifier_list
156 type_name : specifier_qualifier_list abstract_declarator
157 abstract_declarator : pointer
158 abstract_declarator : direct_abstract_declarator %pass
159 abstract_declarator : pointer abstract_declarator
160 direct_abstract_declarator : '(' abstract_declarator ')'
161 direct_abstract_declarator : '[' ']'
162 direct_abstract_declarator : '[' constant_expression ']'
163 direct_abstract_declarator : direct_abstract_declarator '[' ']'
164 direct_abstract_declarator : direct_abstract_declarator '[' constant_expression ']'
165 direct_abstract_declarator : '(' ')'
166 direct_abstract_declarator : '(' parameter_type_list ')'
167 direct_abstract_declarator : direct_abstract_declarator '(' ')'
168 direct_abstract_declarator : direct_abstract_declarator '(' parameter_type_list ')'
169 initializer : assignment_expression
170 open_brace :
171 element_type : %pass
172 initializer : '{' open_brace element_type initializer_list comma_opt '}'
173 comma_opt : %pass
174 comma_opt : ',' %pass
175 initializer_list : initializer %pass
176 carry_element_type : %pass
177 initializer_list : initializer_list ',' carry_element_type initializer %pass
178 statement : labeled_statement %pass
179 enter_block :
180 statement : enter_block compound_statement
181 statement : expression_statement %pass
182 statement : selection_statement %pass
183 statement : iteration_statement %pass
184 statement : jump_statement %pass
185 labeled_statement : identifier ':' statement
186 case_entry :
187 labeled_statement : CASE constant_expression ':' case_entry statement %pass
188 default_entry :
189 labeled_statement : DEFAULT ':' default_entry statement %pass
190 compound_statement : '{' '}' %pass
191 compound_statement : '{' statement_list '}' %pass
192 install_locals :
193 compound_statement : '{' declaration_list install_locals '}' %pass
194 install_locals_stmts :
195 compound_statement : '{' declaration_list install_locals_stmts statement_list '}' %pass
196 declaration_list : declaration %pass
197 declaration_list : declaration_list declaration
198 statement_list : statement
199 statement_list : statement_list statement
200 expression_statement : expression_opt ';'
201 selection_statement : IF '(' expression ')' if_test statement
202 else_jump :
203 selection_statement : IF '(' expression ')' if_test statement ELSE else_jump statement
204 switch_start :
205 selection_statement : SWITCH '(' expression ')' switch_start statement
206 if_test :
207 while_test :
208 iteration_statement : WHILE '(' expression ')' while_test statement
209 do_top :
210 iteration_statement : DO do_top statement WHILE '(' expression ')' ';'
211 for_start :
212 iteration_statement : FOR '(' expression_opt ';' expression_opt ';' expression_opt ')' for_start statement
213 jump_statement : GOTO identifier ';'
214 jump_statement : CONTINUE ';'
215 jump_statement : BREAK ';'
216 jump_statement : RETURN expression_opt ';'
217 translation_unit : external_declaration %pass
218 translation_unit : translation_unit external_declaration %pass
219 external_declaration : function_definition %pass
220 external_declaration : declaration %pass
221 open_implicit_function :
222 function_definition : declarator open_implicit_function compound_statement
223 open_function :
224 function_definition : declaration_specifiers declarator open_function compound_statement
225 identifier : IDENTIFIER
# Old-style (K&R) definitions: an identifier list, then the parameters'
# declarations before the body.  Declarations may follow only a function
# declarator with an identifier list (old_style_declarator), so that a
# declaration missing its ';' is still a syntax error where the next one
# begins.
226 direct_declarator : direct_declarator '(' identifier_list ')'
227 identifier_list : identifier
228 identifier_list : identifier_list ',' identifier
229 function_definition : old_style_declarator kr_declaration_list open_implicit_kr_function compound_statement
230 open_implicit_kr_function :
231 function_definition : declaration_specifiers old_style_declarator kr_declaration_list open_kr_function compound_statement
232 open_kr_function :
233 kr_declaration_list : kr_declaration %pass
234 kr_declaration_list : kr_declaration_list kr_declaration
235 kr_declaration : declaration_specifiers kr_declarator_list ';'
236 kr_declarator_list : declarator
237 kr_declarator_list : kr_declarator_list ',' carry_specifiers declarator
# The function specifier inline.
238 declaration_specifiers : function_specifier
239 declaration_specifiers : function_specifier declaration_specifiers
240 function_specifier : INLINE
# The compiler's own variable-argument built-ins, the names gcc's <stdarg.h>
# maps va_list, va_start, va_arg, va_end and va_copy onto.
241 type_specifier : BUILTIN_VA_LIST
242 postfix_expression : BUILTIN_VA_START '(' builtin_argument_list_opt ')'
243 postfix_expression : BUILTIN_VA_END '(' builtin_argument_list_opt ')'
244 postfix_expression : BUILTIN_VA_COPY '(' builtin_argument_list_opt ')'
245 postfix_expression : BUILTIN_VA_ARG '(' assignment_expression ',' type_name ')'
246 builtin_argument_list_opt :
247 builtin_argument_list_opt : builtin_argument_list %pass
248 builtin_argument_list : assignment_expression
249 builtin_argument_list : builtin_argument_list ',' assignment_expression
250 old_style_declarator : direct_declarator '(' identifier_list ')'
251 old_style_declarator : pointer old_style_declarator
# The markers after the '{' of a structure, union or enumeration definition
# (tagged or not), which open it before its members or enumerators are read,
# and a member declaration without a declarator (an anonymous structure or
# union, C11).
252 open_struct :
253 open_struct_tag :
254 open_enum :
255 open_enum_tag :
256 struct_declaration : specifier_qualifier_list ';'
# C99's blocks: a declaration after statements, reserved and run where it
# stands, and the declaration of a for loop, scoped to the loop.
257 statement_list : statement_list declaration
258 for_scope :
259 for_declared :
260 for_decl_start :
261 iteration_statement : FOR '(' for_scope declaration for_declared expression_opt ';' expression_opt ')' for_decl_start statement
# C11's static assertions, alignment, _Noreturn and _Generic.
262 declaration : static_assert_declaration %pass
263 static_assert_declaration : STATIC_ASSERT '(' constant_expression ',' STRING_LITERAL ')' ';'
264 declaration_specifiers : alignment_specifier
265 declaration_specifiers : alignment_specifier declaration_specifiers
266 alignment_specifier : ALIGNAS '(' type_name ')'
267 alignment_specifier : ALIGNAS '(' constant_expression ')'
268 function_specifier : NORETURN
269 unary_expression : ALIGNOF '(' type_name ')'
270 primary_expression : GENERIC '(' generic_controlling ',' generic_assoc_list ')'
271 generic_controlling : assignment_expression
272 generic_assoc_list : generic_association %pass
273 generic_assoc_list : generic_assoc_list ',' generic_association %pass
274 generic_association : type_name ':' assignment_expression
275 generic_association : DEFAULT ':' assignment_expression
# Array parameters: qualifiers and static inside the brackets, and [*].
276 direct_declarator : direct_declarator '[' array_marks ']'
277 direct_declarator : direct_declarator '[' array_marks constant_expression ']'
278 direct_declarator : direct_declarator '[' '*' ']'
279 direct_abstract_declarator : '[' array_marks ']'
280 direct_abstract_declarator : '[' array_marks constant_expression ']'
281 direct_abstract_declarator : '[' '*' ']'
282 direct_abstract_declarator : direct_abstract_declarator '[' array_marks ']'
283 direct_abstract_declarator : direct_abstract_declarator '[' array_marks constant_expression ']'
284 direct_abstract_declarator : direct_abstract_declarator '[' '*' ']'
285 array_marks : STATIC
286 array_marks : STATIC array_qualifier_list
287 array_marks : array_qualifier_list
288 array_marks : array_qualifier_list STATIC
289 array_qualifier_list : type_qualifier %pass
290 array_qualifier_list : array_qualifier_list type_qualifier %pass
# C11: a static assertion among a structure's members, checked as it is read.
291 struct_declaration : static_assert_declaration %pass
# C11: _Alignas before a member declaration's specifiers.
292 struct_declaration : member_alignment specifier_qualifier_list struct_declarator_list ';'
293 member_alignment : alignment_specifier %pass
294 member_alignment : member_alignment alignment_specifier
# The type qualifier restrict.
295 type_qualifier : RESTRICT
# C99's _Bool.
296 type_specifier : BOOL
