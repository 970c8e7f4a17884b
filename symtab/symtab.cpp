// The scoped symbol table.  Each distinct identifier text is interned once
// as a hash_rec in one of 997 bucket chains (newest first, the order the
// dump shows); each identifier carries its own stack of bindings, innermost
// first, and each open block lists the bindings made in it, so closing a
// block pops exactly those.  Tags (of structures, unions and enumerations)
// are bound the same way on a second stack per identifier, their own name
// space.  Bindings of closed blocks are recycled through a free list, and so
// are the data records of their locals, parameters, type names, tags and
// enumeration constants (stdr_release_local), which nothing reads once the
// block has closed.
//
// The 997 chains keep the table's observable order, but with hundreds of
// thousands of identifiers they grow long, so interning finds a text through
// a second index: an open-addressing table keyed by a hash of the full text
// (st_text_hash), which the scanner computes as it reads an identifier.
#include "symtab/symtab.h"

#include <cstdlib>
#include <cstring>

#include "driver/message.h"
#include "symtab/utils.h"

namespace {

constexpr int32_t kHashSize = 997;
constexpr int32_t kMaxBlock = 10;
constexpr int32_t kPoolSize = 200;
constexpr int32_t kStringChunk = 200;

hash_rec* hash_table[kHashSize];
stack_rec* block_stack[kMaxBlock + 1];
int32_t cur_block = 0;

st_dump_func dump_func = nullptr;
st_dump_func dump_tag_func = nullptr;
// Release hooks for the data of closed bindings; never installed.
st_dump_func free_func = nullptr;
st_dump_func free_tag_func = nullptr;

// Record pools: a static first chunk, then chunks from the allocator.
hash_rec brbuff[kPoolSize];
hash_rec* brp = brbuff;
int32_t bpool_num = 0;
stack_rec srbuff[kPoolSize];
stack_rec* srp = srbuff;
int32_t spool_num = 0;
stack_rec* freesr = nullptr;  // released bindings, linked by next_in_stack

// The string pool: the current chunk's next free byte and its bytes used.
char* strp = nullptr;
int32_t strpool_num = kStringChunk;

// The text index: open addressing with linear probing over a power-of-two
// table kept at most half full, indexed by the top bits of st_text_hash.
// Each slot holds the record with the hash and length of its text, so a
// probe compares no characters for a text of up to eight bytes (its hash
// and length determine it) and only a match's for a longer one.
struct index_slot {
  hash_rec* rec;
  uint64_t hash;
  size_t len;
};
// Before the first identifier the index is two empty slots (the top bit of
// a hash picks one), so that a look-up needs no test for a missing table.
index_slot no_index[2] = {};
index_slot* text_index = no_index;
size_t index_cap = 0;  // 0 while text_index is no_index
int index_shift = 63;  // 64 - log2(size of text_index): the hash's top bits are its best mixed
size_t index_used = 0;

void index_insert_slot(index_slot* table, size_t cap, int shift, const index_slot& entry) {
  size_t i = size_t(entry.hash >> shift);
  while (table[i].rec != nullptr) i = (i + 1) & (cap - 1);
  table[i] = entry;
}

// Doubles the index (first size 1024), moving every entry.
void index_grow() {
  size_t cap = index_cap == 0 ? 1024 : index_cap * 2;
  int shift = index_cap == 0 ? 64 - 10 : index_shift - 1;
  auto* table = static_cast<index_slot*>(calloc(cap, sizeof(index_slot)));
  if (table == nullptr) fatal("Ran out of mem in \"alloc_hash\"\n");
  for (size_t i = 0; i < index_cap; ++i)
    if (text_index[i].rec != nullptr) index_insert_slot(table, cap, shift, text_index[i]);
  if (index_cap != 0) free(text_index);
  text_index = table;
  index_cap = cap;
  index_shift = shift;
}

// Copies the n bytes of the text, and a zero byte after them, into the pool.  A text too
// long for any chunk gets a block of its own and leaves the chunk as it was.
char* alloc_str(const char* text, size_t n) {
  size_t need = n + 1;
  if (need > static_cast<size_t>(kStringChunk)) {
    auto* own = static_cast<char*>(malloc(need));
    if (own == nullptr) fatal("Ran out of mem in \"alloc_str\"\n");
    memcpy(own, text, n);
    own[n] = '\0';
    return own;
  }
  auto bytes = static_cast<int32_t>(need);
  if (strpool_num + bytes > kStringChunk) {
    strp = static_cast<char*>(malloc(kStringChunk));
    if (strp == nullptr) fatal("Ran out of mem in \"alloc_str\"\n");
    strpool_num = bytes;
  } else {
    strpool_num += bytes;
  }
  char* copy = strp;
  memcpy(copy, text, n);
  copy[n] = '\0';
  strp += need;
  return copy;
}

hash_rec* alloc_hash_rec() {
  if (bpool_num == kPoolSize) {
    brp = static_cast<hash_rec*>(calloc(kPoolSize, sizeof(hash_rec)));
    if (brp == nullptr) fatal("Ran out of mem in \"alloc_hash\"\n");
    bpool_num = 0;
  }
  ++bpool_num;
  return brp++;
}

// The most recently released binding first, else a fresh one; always with
// next_in_stack null.
stack_rec* alloc_stack_rec() {
  if (freesr != nullptr) {
    stack_rec* r = freesr;
    freesr = r->next_in_stack;
    r->next_in_stack = nullptr;
    return r;
  }
  if (spool_num == kPoolSize) {
    srp = static_cast<stack_rec*>(calloc(kPoolSize, sizeof(stack_rec)));
    if (srp == nullptr) fatal("Ran out of mem in \"alloc_stack\"\n");
    spool_num = 0;
  }
  ++spool_num;
  return srp++;
}

void dump_stack(const stack_rec* s, st_dump_func hook) {
  for (; s != nullptr; s = s->next_in_stack) {
    msg("            Dump: block num =%d", s->block_num);
    if (hook != nullptr)
      hook(s->data);
    else
      msg(" Dump: No user defined data dump functions.");
  }
}

}  // namespace

void st_init_symtab() {
  for (auto& head : hash_table) head = nullptr;
  for (auto& head : block_stack) head = nullptr;
  cur_block = 0;
  if (index_cap != 0) memset(text_index, 0, index_cap * sizeof(index_slot));
  index_used = 0;
}

// "ab": (0 * 37 + 97) mod 997 = 97, then (97 * 37 + 98) mod 997 = 696.  The
// bytes are taken as signed; a byte above 127 (never in an identifier) could
// make the remainder negative, so it is brought back into 0 to 996.
int32_t st_hash(const char* text) {
  int32_t h = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    h = (h * 37 + static_cast<signed char>(*p)) % kHashSize;
    if (h < 0) h += kHashSize;
  }
  return h;
}

uint64_t st_text_hash(const char* text, size_t len) {
  uint64_t h = 0;
  for (size_t i = 0; i < len; i += 8) {
    uint64_t word = 0;  // the last one padded with zero bytes
    memcpy(&word, text + i, len - i < 8 ? len - i : 8);
    h = st_text_hash_step(h, word);
  }
  return h;
}

namespace {

// A new identifier record for the `len` bytes at `text`, not yet interned,
// whose st_text_hash is `h`.
[[gnu::noinline]] hash_rec* intern_new(const char* text, size_t len, uint64_t h) {
  if (2 * (index_used + 1) > index_cap) index_grow();

  hash_rec* rec = alloc_hash_rec();
  rec->id = alloc_str(text, len);
  rec->var_stack = nullptr;
  rec->tag_stack = nullptr;
  rec->asm_name = nullptr;
  int32_t bucket = st_hash(rec->id);  // the copy: `text` need not end in a zero byte
  rec->next_in_chain = hash_table[bucket];
  hash_table[bucket] = rec;
  index_insert_slot(text_index, index_cap, index_shift, {rec, h, len});
  ++index_used;
  return rec;
}

}  // namespace

namespace {

// st_enter_id_hashed for a text of more than eight bytes, whose equal hash
// and length must be confirmed by its bytes.  Out of line, so that the
// common case saves no registers.
[[gnu::noinline]] hash_rec* enter_long_id(const char* text, size_t len, uint64_t hash) {
  for (size_t i = size_t(hash >> index_shift); text_index[i].rec != nullptr; i = (i + 1) & (index_cap - 1)) {
    const index_slot& s = text_index[i];
    if (s.hash == hash && s.len == len && memcmp(s.rec->id, text, len) == 0) return s.rec;
  }
  return intern_new(text, len, hash);
}

}  // namespace

hash_rec* st_find_id_hashed(const char* text, size_t len, uint64_t hash) {
  for (size_t i = size_t(hash >> index_shift); text_index[i].rec != nullptr; i = (i + 1) & (index_cap - 1)) {
    const index_slot& s = text_index[i];
    if (s.hash == hash && s.len == len && (len <= 8 || memcmp(s.rec->id, text, len) == 0)) return s.rec;
  }
  return nullptr;
}

hash_rec* st_enter_id_hashed(const char* text, size_t len, uint64_t hash) {
  if (len > 8) return enter_long_id(text, len, hash);
  for (size_t i = size_t(hash >> index_shift); text_index[i].rec != nullptr; i = (i + 1) & (index_cap - 1)) {
    const index_slot& s = text_index[i];
    // Up to eight bytes, equal hashes and lengths mean equal texts.
    if (s.hash == hash && s.len == len) return s.rec;
  }
  return intern_new(text, len, hash);
}

hash_rec* st_enter_id(const char* text) {
  size_t len = strlen(text);
  return st_enter_id_hashed(text, len, st_text_hash(text, len));
}

char* st_get_id_str(const hash_rec* id) { return id == nullptr ? nullptr : id->id; }
const char* st_symbol_name(const hash_rec* id) { return id->asm_name != nullptr ? id->asm_name : id->id; }
void st_set_symbol_name(hash_rec* id, const char* name) { id->asm_name = name; }

char* st_save_string(const char* text) { return alloc_str(text, strlen(text)); }

namespace {
// A new binding of `kind` at the head of `stack` (the identifier's variable
// or tag stack) and of the current block's list.
int install_binding(hash_rec* id, stack_rec*& stack, BINDING_KIND kind, stdr* data) {
  if (stack != nullptr && stack->block_num == cur_block) return 0;
  stack_rec* s = alloc_stack_rec();
  s->next_in_stack = stack;
  s->block_num = cur_block;
  s->next_in_block = block_stack[cur_block];
  s->kind = kind;
  s->data = data;
  s->home_bucket = id;
  block_stack[cur_block] = s;
  stack = s;
  return 1;
}
}  // namespace

int st_install(hash_rec* id, stdr* data) {
  if (id == nullptr) bug("null id passed to \"st_install\"");
  return install_binding(id, id->var_stack, VAR_BINDING, data);
}

int st_install_tag(hash_rec* id, stdr* data) {
  if (id == nullptr) bug("null id passed to \"st_install_tag\"");
  return install_binding(id, id->tag_stack, TAG_BINDING, data);
}

int st_replace(hash_rec* id, stdr* data) {
  if (id == nullptr || id->var_stack == nullptr) return 0;
  id->var_stack->data = data;
  return 1;
}

void st_enter_block() {
  if (cur_block + 1 > kMaxBlock) fatal("MAX Stack DEPTH reached in \"st_enter_block\".\n");
  ++cur_block;
}

void st_exit_block() {
  if (cur_block == 0) bug("Cannot exit from block 0 in \"st_exit_block\".\n");
  stack_rec* s = block_stack[cur_block];
  while (s != nullptr) {
    stack_rec* older = s->next_in_block;
    switch (s->kind) {
      case VAR_BINDING:
        s->home_bucket->var_stack = s->next_in_stack;
        if (free_func != nullptr) free_func(s->data);
        // A local's or parameter's record is read by nobody once its block
        // has closed, so it is recycled.
        stdr_release_local(s->data);
        break;
      case TAG_BINDING:
        s->home_bucket->tag_stack = s->next_in_stack;
        if (free_tag_func != nullptr) free_tag_func(s->data);
        stdr_release_local(s->data);  // the type lives on; its tag record is done with
        break;
      default:
        bug("Invalild Stack Record in \"st_exit_block\".\n");
    }
    s->next_in_stack = freesr;
    freesr = s;
    s->block_num = 0;
    s->next_in_block = nullptr;
    s->home_bucket = nullptr;
    s->data = nullptr;
    s = older;
  }
  block_stack[cur_block] = nullptr;
  --cur_block;
}

int st_get_cur_block() { return cur_block; }

void st_establish_data_dump_func(st_dump_func f) { dump_func = f; }

void st_establish_tdata_dump_func(st_dump_func f) { dump_tag_func = f; }

void st_dump() {
  for (hash_rec* head : hash_table) {
    for (const hash_rec* r = head; r != nullptr; r = r->next_in_chain) {
      msg("\n\n        Dump: Id  = %s", r->id);
      if (r->var_stack != nullptr) {
        msg("\n        Dump: VAR Stack. ");
        dump_stack(r->var_stack, dump_func);
      }
      if (r->tag_stack != nullptr) {
        msg("        Dump: TAG Stack. ");
        dump_stack(r->tag_stack, dump_tag_func);
      }
    }
  }
}
