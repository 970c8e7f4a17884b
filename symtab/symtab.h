// The scoped symbol table: interned identifiers, each with its own stack of
// bindings, and the stack of open blocks whose closing undoes their bindings.
#pragma once

#include <cstddef>
#include <cstdint>

struct stdr;
struct stack_rec;

// Which of an identifier's two binding stacks holds a binding.
enum BINDING_KIND : int32_t { VAR_BINDING = 0, TAG_BINDING = 1 };

// One interned identifier; created on first sight, never freed, compared by
// identity.
struct hash_rec {
  char* id;                 // the text, a copy in the string pool
  stack_rec* var_stack;     // innermost variable binding, or null
  stack_rec* tag_stack;     // innermost tag binding (structure, union, enumeration), or null
  hash_rec* next_in_chain;  // next identifier in the same hash bucket
  const char* asm_name;     // the symbol an asm label gave the name, or null
};

// One binding of one identifier in one block.
struct stack_rec {
  stack_rec* next_in_stack;  // the same identifier's binding beneath, or null
  int32_t block_num;         // the block the binding was made in
  stack_rec* next_in_block;  // the binding made before this one in its block
  stdr* data;                // the data record bound
  hash_rec* home_bucket;     // the identifier this binding belongs to
  int32_t kind;              // VAR_BINDING or TAG_BINDING
};

// A data-record dump hook (the driver installs stdr_dump).
using st_dump_func = void (*)(stdr*);

// Empties all buckets and block lists; block 0 becomes current.
void st_init_symtab();
// The identifier's record, created if new; never null.
hash_rec* st_enter_id(const char* text);
// The same for the `len` bytes at `text` (not necessarily terminated) whose
// st_text_hash is `hash`: the scanner measures and hashes an identifier as
// it reads it, so interning it does neither again.
hash_rec* st_enter_id_hashed(const char* text, size_t len, uint64_t hash);
// The record of that text when it is interned already, else null (nothing
// is interned).
hash_rec* st_find_id_hashed(const char* text, size_t len, uint64_t hash);
// The hash by which interning finds a text: its bytes in words of eight, in
// the machine's byte order, the last word padded with zero bytes, folded by
// st_text_hash_step starting from 0.  A text of at most eight bytes is one
// multiplication of its word by an odd number, so two such texts of the
// same length have the same hash only if they are equal.
constexpr uint64_t kTextHashMultiplier = 0x6495219df1f9ec3bull;
constexpr uint64_t st_text_hash_step(uint64_t h, uint64_t word) { return (h ^ word) * kTextHashMultiplier; }
uint64_t st_text_hash(const char* text, size_t len);
// The identifier's text; null for a null identifier.
char* st_get_id_str(const hash_rec* id);
// The assembler symbol of a name with external linkage: the name itself, or
// the name an asm label gave it (int f(void) __asm__ ("g") is the symbol g).
const char* st_symbol_name(const hash_rec* id);
// Gives `id` the symbol `name` (the asm label of one of its declarations).
void st_set_symbol_name(hash_rec* id, const char* name);
// A copy of `text` in the string pool, never freed.
char* st_save_string(const char* text);
// The bucket index of a text: h = (h * 37 + c) mod 997 over its bytes.
int32_t st_hash(const char* text);

// Binds `id` to `data` in the current block: 1, or 0 when `id` already has a
// binding in the current block (nothing changes).
int st_install(hash_rec* id, stdr* data);
// The innermost binding's data record and, through `block`, its block number;
// null (and `block` untouched) for a null or unbound identifier.  Inline:
// every use of a name asks.
inline stdr* st_lookup(hash_rec* id, int* block) {
  if (id == nullptr || id->var_stack == nullptr) return nullptr;
  if (block != nullptr) *block = id->var_stack->block_num;
  return id->var_stack->data;
}
// Points the innermost binding at `data`: 1, or 0 for a null or unbound id.
int st_replace(hash_rec* id, stdr* data);
// The same for the tags of structures, unions and enumerations, which have
// a name space of their own with the same blocks.
int st_install_tag(hash_rec* id, stdr* data);
inline stdr* st_lookup_tag(hash_rec* id, int* block) {
  if (id == nullptr || id->tag_stack == nullptr) return nullptr;
  if (block != nullptr) *block = id->tag_stack->block_num;
  return id->tag_stack->data;
}

// Opens the next inner block (at most block 10).
void st_enter_block();
// Closes the innermost block and undoes its bindings; the data records of
// its locals and parameters go back to stdr_alloc.
void st_exit_block();
// The current block number, 0 at global level.
int st_get_cur_block();

void st_establish_data_dump_func(st_dump_func f);
void st_establish_tdata_dump_func(st_dump_func f);
// Writes every identifier and its bindings to the diagnostic stream.
void st_dump();
