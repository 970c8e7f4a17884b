// Structure, union and enumeration specifiers: their tags and the scopes
// of the tags, the member declarations of a structure or union, and the
// enumerators of an enumeration.  The layout itself is the type module's
// (types/aggregates.h).
#pragma once

#include <cstdint>

#include "decl/bucket.h"
#include "types/types.h"

struct declarator;
struct expr;
struct hash_rec;

// One declarator of a member declaration: a declarator chain (null for an
// unnamed bit-field, : 3) and a bit-field's width (null for none).  Lists
// of them are built in order; the first node keeps the last.
struct member_decl {
  declarator* chain;
  expr* width;
  member_decl* next;
  member_decl* last;
};
member_decl* member_declarator(declarator* chain, expr* width);
member_decl* member_list_append(member_decl* list, member_decl* item);

// struct S, union S, enum E without a list: the type the tag names where
// it stands, or a new incomplete one bound in the current block when none
// is visible.  `alone` is set for a declaration of the tag alone (struct S;),
// which declares a new type in the current block whatever outer blocks
// bind.  Naming a tag of another kind is reported and gives TYERROR.
type_rec* tag_reference(TYPETAG kind, hash_rec* tag, bool alone);

// A structure or union definition: opened after its '{' (the tag, null
// when untagged, is in scope from there, incomplete), its member
// declarations added in order, closed after its '}' with the complete type.
void open_struct(TYPETAG kind, hash_rec* tag);
// specifier_qualifier_list struct_declarator_list ';' (the nodes are released).
// `align`, when not 0, is the alignment _Alignas asks for each member.
void add_struct_members(spec_qual* specifiers, member_decl* list, uint32_t align = 0);
// specifier_qualifier_list ';': an anonymous structure or union member.
void add_anonymous_member(spec_qual* specifiers);
type_rec* close_struct();

// An enumeration definition: opened after its '{', one enumerator at a
// time (`value` null for the next value, else an integer constant), closed
// after its '}'.  Each enumerator is an int constant in scope from its
// declaration on.
void open_enumeration(hash_rec* tag);
void add_enumerator(hash_rec* id, expr* value);
type_rec* close_enumeration();
