// The symbol table (interning, bindings, blocks, string pool, dump) and the
// symbol data records with their dump and the data-type sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "tests/support/run.h"
#include "types/types.h"

namespace {

// What `f` writes to the diagnostic stream.
std::string capture(const std::function<void()>& f) {
  // Messages go through the global errfp, so pointing it at a temporary file for the length of the
  // call catches them without changing the code under test. The old stream is put back before the
  // text is read. f has to return normally for that: calls that end the process are tested with
  // EXPECT_EXIT instead.
  FILE* saved = errfp;
  FILE* tmp = tmpfile();
  errfp = tmp;
  f();
  errfp = saved;
  std::string text;
  // Besides going back to the start, rewind is what allows a stream that was just written to be
  // read.
  rewind(tmp);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, tmp)) > 0) text.append(buf, n);
  fclose(tmp);
  return text;
}

// A regular expression matching `text` literally.
std::string literal(const std::string& text) {
  std::string re;
  for (char c : text) {
    // Messages contain quotes, dots and parentheses, and the last two have a meaning in a regular
    // expression. For example, "error(s)." becomes "error\(s\)\.".
    if (strchr(".[]{}()\\*+?^$|", c) != nullptr) re += '\\';
    re += c;
  }
  return re;
}

// The line number depends on what was scanned before, so any digits are accepted. EXPECT_EXIT
// searches for the expression anywhere in the output, so text before or after it does not matter.
std::string fatal_re(const std::string& text) { return "\\[fatal error\\] line [0-9]+: " + literal(text); }
// Fatal errors and bugs both end with exit code 1 in these tests. The prefix is what tells them
// apart.
std::string bug_re(const std::string& text) { return "BUG: line [0-9]+: " + literal(text); }

// Fills the fields that the dump and recycling tests look at. The value of a constant is not among
// them, so a test that needs one sets it after this call.
stdr* make_record(STDR_TAG tag, type_rec* type, STORAGE_CLASS sc, int32_t offset, int32_t is_ref) {
  stdr* r = stdr_alloc();
  r->tag = tag;
  r->type = type;
  r->sc = sc;
  r->offset = offset;
  r->is_ref = is_ref;
  r->err = 0;
  return r;
}

// A stand-in data record: the table never looks inside one.
stdr* marker() { return stdr_alloc(); }

// The table, the type lists and the dump hooks are global state shared by the tests of this
// program. Setting them up again before each test gives it an empty table at block 0, and also
// undoes a hook that the previous test replaced.
class Symtab : public testing::Test {
 protected:
  void SetUp() override {
    ty_types_init();
    st_init_symtab();
    // Variable and tag bindings have separate hooks. Both start out as stdr_dump, and a test
    // overrides the one it is about.
    st_establish_data_dump_func(stdr_dump);
    st_establish_tdata_dump_func(stdr_dump);
  }
};

// The complete dump of a table holding one global int named g: the identifier line, the heading of
// its variable bindings, the block number, then what stdr_dump writes for the record. Spaces, tabs
// and blank lines count, as the tests compare the whole text.
const std::string kGlobalIntG =
    "\n\n        Dump: Id  = g\n"
    "\n        Dump: VAR Stack. \n"
    "            Dump: block num =0\n"
    "\tGDECL\n"
    "\t\ttype = signed int\n"
    "\t\tstorage class = <no storage class>\n"
    "\t\treference parameter = FALSE\n"
    "\t\terror = FALSE\n";

}  // namespace

// The listed values fit h = h * 37 + c, reduced modulo 997. For "ab" that is 97 * 37 + 98 = 3687,
// and 3687 - 3 * 997 = 696. For "m4" it is 109 * 37 + 52 = 4085, and 4085 - 4 * 997 = 97, the
// bucket of "a". The dump tests below rely on that collision and on "main" being 987.
TEST(SymtabHash, GivesTheDocumentedBuckets) {
  struct Case {
    const char* text;
    int32_t bucket;
  };
  const Case cases[] = {
      {"a", 97}, {"ab", 696}, {"x", 120}, {"main", 987}, {"count", 493}, {"", 0}, {"m4", 97}, {"g", 103},
  };
  for (const Case& c : cases) EXPECT_EQ(st_hash(c.text), c.bucket) << '"' << c.text << '"';
}

// Interning means that equal texts give the same record, so identifiers can be compared by
// pointer. Case and length both count: "Count" and "coun" get records of their own.
TEST_F(Symtab, InterningIsByExactText) {
  hash_rec* a = st_enter_id("count");
  EXPECT_EQ(st_enter_id("count"), a);
  EXPECT_NE(st_enter_id("Count"), a);
  EXPECT_NE(st_enter_id("coun"), a);
  EXPECT_STREQ(st_get_id_str(a), "count");
  EXPECT_EQ(st_get_id_str(nullptr), nullptr);
  // The record holds its own copy, not the caller's text.
  char text[] = "temp";
  hash_rec* t = st_enter_id(text);
  text[0] = 'X';
  EXPECT_STREQ(st_get_id_str(t), "temp");
  EXPECT_EQ(st_enter_id("temp"), t);
}

// The scanner hands over texts that are not terminated, with their length
// and hash.  Texts of up to eight bytes are found by hash and length alone;
// longer ones that agree in length and in their first words must still be
// told apart by their bytes.
TEST_F(Symtab, InterningALengthAndHashFindsTheSameRecords) {
  // The lengths sit around the eight-byte word: 7, 8 and 9 bytes, then 16 and 17. The two 9-byte
  // texts, the two 16-byte texts and the two 23-byte texts each differ in their last byte alone,
  // so comparing just the length and the leading words would merge them.
  const std::vector<std::string> texts = {"a", "ab", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghj",
                                          "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnoq",
                                          "x_1234567890123456789_y", "x_1234567890123456789_z"};
  std::vector<hash_rec*> ids;
  for (const std::string& t : texts) {
    // The text followed by more bytes, as it stands in the scanner's buffer.
    std::string in_buffer = t + "+rest";
    // The length passed is that of t, not of the buffer. If the table read on to the terminator,
    // the stored name would end in "+rest" and the comparison below would fail.
    ids.push_back(st_enter_id_hashed(in_buffer.data(), t.size(), st_text_hash(t.data(), t.size())));
    EXPECT_EQ(std::string(st_get_id_str(ids.back())), t);
  }
  // Looking the same text up as a terminated string must lead to the record made from length and
  // hash, so both entry points have to agree on the hash. The inner loop then checks each pair of
  // texts for distinct records.
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(st_enter_id(texts[i].c_str()), ids[i]) << texts[i];
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[j], ids[i]) << texts[j] << " " << texts[i];
  }
  // The hash folds whole words, the last one padded with zero bytes.
  uint64_t word = 0;
  // Copying three bytes into a zeroed word leaves the other five at zero, which is the padding the
  // hash uses. Going through memcpy also gives the byte order of the host, so the expected value
  // holds on either kind of machine.
  memcpy(&word, "abc", 3);
  EXPECT_EQ(st_text_hash("abc", 3), st_text_hash_step(0, word));
}

TEST_F(Symtab, BytesOutsideAsciiStillFindABucket) {
  // A negative byte would make a negative remainder; such a text lands in a
  // valid bucket (here 996, the last) and is dumped with the others.
  EXPECT_EQ(st_hash("\xff"), 996);
  hash_rec* odd = st_enter_id("\xff");
  EXPECT_EQ(st_enter_id("\xff"), odd);
  // Entered after the odd text but dumped before it, because bucket 97 comes before bucket 996.
  st_enter_id("a");
  EXPECT_EQ(capture(st_dump), "\n\n        Dump: Id  = a\n\n\n        Dump: Id  = \xff\n");
}

// With no variable or tag binding there is no heading for either stack, just the name.
TEST_F(Symtab, UnboundIdentifierDumpsItsIdLineOnly) {
  st_enter_id("a");
  EXPECT_EQ(capture(st_dump), "\n\n        Dump: Id  = a\n");
}

TEST_F(Symtab, DumpListsBucketsInAscendingOrderNewestFirstInABucket) {
  // "main" is bucket 987; "a" and then "m4" share bucket 97.
  st_enter_id("main");
  st_enter_id("a");
  st_enter_id("m4");
  // A new record goes to the head of its bucket's chain, so m4 precedes a although it was entered
  // later. The order of entry across buckets has no effect: main came first and is printed last.
  EXPECT_EQ(capture(st_dump),
            "\n\n        Dump: Id  = m4\n"
            "\n\n        Dump: Id  = a\n"
            "\n\n        Dump: Id  = main\n");
}

TEST_F(Symtab, DumpOfAGlobalInt) {
  hash_rec* g = st_enter_id("g");
  // The result 1 means that a new binding was made. ASSERT stops the test here otherwise, since
  // the dump would then have nothing to show.
  ASSERT_EQ(st_install(g, make_record(GDECL, ty_build_basic(TYSIGNEDINT), NO_SC, 0, 0)), 1);
  EXPECT_EQ(capture(st_dump), kGlobalIntG);
}

namespace {

std::string global_int_dump(const std::string& name) {
  // Looking for the name together with its newline finds the end of the identifier line. Three
  // characters, "= g", are replaced and the newline stays, so "main" gives "= main" on a line of
  // its own.
  std::string text = kGlobalIntG;
  return text.replace(text.find("= g\n"), 3, "= " + name);
}

}  // namespace

TEST(SymtabDumpRun, GlobalsAfterAParseInBucketOrder) {
  RunResult r = run_onecc("int g;\n", "-d");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kGlobalIntG);
  // Buckets 97 (m4, then a: newest first) and 987 (main), whatever the
  // source order.
  r = run_onecc("int main;\nint m4;\nint a;\n", "-d");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, global_int_dump("a") + global_int_dump("m4") + global_int_dump("main"));
}

TEST_F(Symtab, DumpWithoutHookSaysSo) {
  // Without a hook the table still prints what it knows itself, the name and the block number, and
  // a notice takes the place of the data. This is why an empty marker is enough as the record.
  st_establish_data_dump_func(nullptr);
  st_install(st_enter_id("g"), marker());
  EXPECT_EQ(capture(st_dump),
            "\n\n        Dump: Id  = g\n"
            "\n        Dump: VAR Stack. \n"
            "            Dump: block num =0\n"
            " Dump: No user defined data dump functions.\n");
}

TEST_F(Symtab, TagBindingsDumpThroughTheTagHook) {
  // Nothing makes tag bindings; one is attached by hand.
  hash_rec* s = st_enter_id("s");
  // The braces zero the record, so its links are null and the dump stops after this one binding.
  // The fields set below are the ones a binding made by the table would need to be found and
  // printed.
  stack_rec tag{};
  tag.block_num = 3;
  tag.kind = TAG_BINDING;
  tag.home_bucket = s;
  s->tag_stack = &tag;
  // A lambda without captures converts to the plain function pointer that the hook takes. msg adds
  // the newline seen in the expected text.
  st_establish_tdata_dump_func([](stdr*) { msg("tag hook"); });
  std::string text = capture(st_dump);
  // The binding lives on this function's stack, so it must be detached before the function
  // returns, or the identifier would keep a dangling pointer.
  s->tag_stack = nullptr;
  EXPECT_EQ(text,
            "\n\n        Dump: Id  = s\n"
            "        Dump: TAG Stack. \n"
            "            Dump: block num =3\n"
            "tag hook\n");
}

TEST_F(Symtab, DumpShowsInnerBindingAboveOuter) {
  type_rec* int_t = ty_build_basic(TYSIGNEDINT);
  hash_rec* r = st_enter_id("r");
  st_install(r, make_record(GDECL, int_t, NO_SC, 0, 0));
  st_enter_block();
  st_install(r, make_record(PDECL, int_t, AUTO_SC, 8, 1));
  // Bindings of one name are stacked with the innermost on top, and the dump follows that stack.
  // The heading appears once, followed by block 1 and then block 0.
  EXPECT_EQ(capture(st_dump),
            "\n\n        Dump: Id  = r\n"
            "\n        Dump: VAR Stack. \n"
            "            Dump: block num =1\n"
            "\tPDECL\n"
            "\t\ttype = signed int\n"
            "\t\tstorage class = auto\n"
            "\t\treference parameter = TRUE\n"
            "\t\terror = FALSE\n"
            "            Dump: block num =0\n"
            "\tGDECL\n"
            "\t\ttype = signed int\n"
            "\t\tstorage class = <no storage class>\n"
            "\t\treference parameter = FALSE\n"
            "\t\terror = FALSE\n");
  st_exit_block();
}

// Follows one name through binding, hiding and closing. st_lookup returns the innermost data and
// stores the number of the block that made the binding, which need not be the current block.
TEST_F(Symtab, ShadowingAndUnshadowing) {
  hash_rec* x = st_enter_id("x");
  stdr* outer = marker();
  stdr* inner = marker();
  int block = -1;
  EXPECT_EQ(st_lookup(x, &block), nullptr);
  EXPECT_EQ(block, -1);  // untouched when unbound

  EXPECT_EQ(st_install(x, outer), 1);
  // A second binding in the same block is refused with 0, and the first stays in place, as the
  // next lookup shows. The caller can use this result to detect a redeclaration.
  EXPECT_EQ(st_install(x, inner), 0);  // already bound in block 0
  EXPECT_EQ(st_lookup(x, &block), outer);
  EXPECT_EQ(block, 0);

  // Two blocks are opened and just the second gets a binding. After one exit the current block is
  // 1, yet the lookup reports 0, because nothing was bound in block 1.
  st_enter_block();
  st_enter_block();
  EXPECT_EQ(st_get_cur_block(), 2);
  EXPECT_EQ(st_install(x, inner), 1);
  EXPECT_EQ(st_lookup(x, &block), inner);
  EXPECT_EQ(block, 2);
  st_exit_block();
  EXPECT_EQ(st_lookup(x, &block), outer);
  EXPECT_EQ(block, 0);
  st_exit_block();
  EXPECT_EQ(st_get_cur_block(), 0);
  EXPECT_EQ(st_lookup(nullptr, &block), nullptr);
}

TEST_F(Symtab, ReplaceChangesDataNotBlock) {
  hash_rec* f = st_enter_id("f");
  stdr* decl = marker();
  stdr* def = marker();
  // There is nothing to replace for an unbound name or a null id. Both return 0 and neither
  // creates a binding.
  EXPECT_EQ(st_replace(f, def), 0);
  EXPECT_EQ(st_replace(nullptr, def), 0);
  st_install(f, decl);
  st_enter_block();
  // Called from block 1, this still changes the binding made in block 0. st_install would instead
  // add a second one in block 1 that disappears when the block closes.
  EXPECT_EQ(st_replace(f, def), 1);
  int block = -1;
  EXPECT_EQ(st_lookup(f, &block), def);
  EXPECT_EQ(block, 0);
  st_exit_block();
}

TEST_F(Symtab, ClosingABlockUnbindsOnlyItsNames) {
  hash_rec* g = st_enter_id("g");
  hash_rec* l = st_enter_id("l");
  stdr* gd = marker();
  st_install(g, gd);
  st_enter_block();
  st_install(l, marker());
  st_exit_block();
  int block = -1;
  // The name itself stays interned after its block closes. What is gone is the binding, so l is
  // still a valid id to pass.
  EXPECT_EQ(st_lookup(l, &block), nullptr);
  EXPECT_EQ(st_lookup(g, &block), gd);
  // Sibling blocks reuse the number; the name can be bound again there.
  st_enter_block();
  // Had the binding from the first block 1 been left behind, this install would find the name
  // already bound in block 1 and return 0.
  EXPECT_EQ(st_install(l, marker()), 1);
  EXPECT_EQ(st_get_cur_block(), 1);
  st_exit_block();
}

TEST_F(Symtab, ClosedBindingsAreReusedInReverseOrderOfRelease) {
  hash_rec* ids[3] = {st_enter_id("p"), st_enter_id("q"), st_enter_id("s")};
  stack_rec* first[3];
  st_enter_block();
  for (int i = 0; i < 3; ++i) {
    st_install(ids[i], marker());
    // var_stack points at the newest binding of the name. The addresses are kept just to compare
    // them later, since the records are released when the block closes.
    first[i] = ids[i]->var_stack;
  }
  // Closing releases the newest binding first: s, q, p.  The free list hands
  // back the last released first: p's record, then q's, then s's.
  st_exit_block();
  // Fresh names have no earlier bindings, so the null next_in_stack checked below shows that a
  // reused record does not carry over its old link.
  hash_rec* next[3] = {st_enter_id("u"), st_enter_id("v"), st_enter_id("w")};
  st_enter_block();
  for (int i = 0; i < 3; ++i) {
    st_install(next[i], marker());
    EXPECT_EQ(next[i]->var_stack, first[i]) << i;
    EXPECT_EQ(next[i]->var_stack->next_in_stack, nullptr);
    EXPECT_EQ(next[i]->var_stack->block_num, 1);
  }
  st_exit_block();
}

// A closed block's local and parameter records come back, zeroed, most
// recently released first; records of other kinds stay as they are.
TEST_F(Symtab, ClosingABlockRecyclesItsLocalAndParameterRecords) {
  type_rec* int_t = ty_build_basic(TYSIGNEDINT);
  st_enter_block();
  // The parameter and the local have nonzero offsets, and the parameter is also marked as a
  // reference. If records came back without being cleared, the checks at the end would see 8, -4
  // or 1 instead of 0.
  stdr* param = make_record(PDECL, int_t, AUTO_SC, 8, 1);
  stdr* global = make_record(GDECL, int_t, NO_SC, 0, 0);
  stdr* local = make_record(LDECL, int_t, AUTO_SC, -4, 0);
  st_install(st_enter_id("rp"), param);
  st_install(st_enter_id("rg"), global);
  st_install(st_enter_id("rl"), local);
  // Closing releases the newest binding first: rl, rg (kept), rp.
  st_exit_block();
  EXPECT_EQ(global->tag, GDECL);
  EXPECT_EQ(global->type, int_t);
  // Initializers in braces are evaluated from left to right, so again[0] is the first record
  // handed out. The parameter was released last and therefore comes first, then the local. The
  // global was not released and must not turn up as the third.
  stdr* again[3] = {stdr_alloc(), stdr_alloc(), stdr_alloc()};
  EXPECT_EQ(again[0], param);
  EXPECT_EQ(again[1], local);
  EXPECT_NE(again[2], global);
  for (stdr* r : again) {
    EXPECT_EQ(r->type, nullptr);
    EXPECT_EQ(r->offset, 0);
    EXPECT_EQ(r->is_ref, 0);
  }
}

TEST_F(Symtab, ManyBindingsInOneBlockSpanSeveralPools) {
  std::vector<hash_rec*> ids;
  for (int i = 0; i < 650; ++i) ids.push_back(st_enter_id(("v" + std::to_string(i)).c_str()));
  st_enter_block();
  // ASSERT stops at the first failure, where EXPECT would report up to 650 of them.
  for (hash_rec* id : ids) ASSERT_EQ(st_install(id, marker()), 1);
  int block = -1;
  for (hash_rec* id : ids) {
    ASSERT_NE(st_lookup(id, &block), nullptr);
    EXPECT_EQ(block, 1);
  }
  st_exit_block();
  // Leaving the block once must undo all 650 bindings, wherever their records were allocated.
  for (hash_rec* id : ids) EXPECT_EQ(st_lookup(id, &block), nullptr);
}

TEST_F(Symtab, TenLevelsOfNesting) {
  for (int i = 1; i <= 10; ++i) {
    st_enter_block();
    EXPECT_EQ(st_get_cur_block(), i);
  }
  for (int i = 0; i < 10; ++i) st_exit_block();
  EXPECT_EQ(st_get_cur_block(), 0);
}

TEST_F(Symtab, EleventhLevelIsFatal) {
  // The statement runs in a child process, so ending it leaves this process and its table
  // untouched. Block 0 is open from the start and ten more may be nested, so the call that would
  // open block 11 fails.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 11; ++i) st_enter_block();
      },
      testing::ExitedWithCode(1), fatal_re("MAX Stack DEPTH reached in \"st_enter_block\".\n"));
}

// Block 0 is opened by st_init_symtab and holds the globals, so it has no matching exit. An
// unbalanced exit is reported as a bug in the compiler and not as an error in the source.
TEST_F(Symtab, ExitFromBlockZeroIsABug) {
  EXPECT_EXIT(st_exit_block(), testing::ExitedWithCode(1), bug_re("Cannot exit from block 0 in \"st_exit_block\".\n"));
}

TEST_F(Symtab, InstallingANullIdIsABug) {
  EXPECT_EXIT(st_install(nullptr, marker()), testing::ExitedWithCode(1), bug_re("null id passed to \"st_install\""));
}

TEST_F(Symtab, SavedStringsStayWholeAcrossChunks) {
  // Lengths around the 200-byte chunk: 199 characters fill a chunk exactly,
  // 200 and more cannot fit one.
  std::vector<std::string> texts;
  std::vector<char*> copies;
  // The terminator takes a byte too, so 199 characters need 200. Further on, 100 and 99 need 101 +
  // 100 = 201 bytes together, one more than a chunk holds. Short strings follow long ones to check
  // that normal filling goes on afterwards.
  for (size_t len : {0, 1, 198, 199, 200, 201, 5, 450, 100, 99, 1000, 0, 7}) {
    std::string t;
    // The first letter depends on the length, so neighbours differ: length 5 gives "fghij" and
    // length 7 gives "hijklmn".
    for (size_t i = 0; i < len; ++i) t += static_cast<char>('a' + (i + len) % 26);
    texts.push_back(t);
    copies.push_back(st_save_string(t.c_str()));
  }
  // Checked after all strings are saved, since the damage to look for is a later string written
  // over an earlier one.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(std::string(copies[i]), texts[i]) << i;
  // Identifier names must also survive being longer than a chunk, and must still be found again.
  std::string long_id(300, 'z');
  hash_rec* id = st_enter_id(long_id.c_str());
  EXPECT_EQ(std::string(st_get_id_str(id)), long_id);
  EXPECT_EQ(st_enter_id(long_id.c_str()), id);
}

// With 997 buckets this puts about 300 identifiers in each chain on average. The second pass
// enters each text again and must get the old record back, so growth of the table may not move or
// duplicate records.
TEST_F(Symtab, HundredsOfThousandsOfIdentifiers) {
  constexpr int kCount = 300000;
  std::vector<hash_rec*> ids(kCount);
  for (int i = 0; i < kCount; ++i) ids[i] = st_enter_id(("id_" + std::to_string(i)).c_str());
  for (int i = 0; i < kCount; ++i) {
    std::string text = "id_" + std::to_string(i);
    ASSERT_EQ(st_enter_id(text.c_str()), ids[i]) << text;
    ASSERT_EQ(std::string(st_get_id_str(ids[i])), text);
  }
  // The bucket chains hold every identifier, newest first.
  hash_rec* a = st_enter_id("a");
  hash_rec* m4 = st_enter_id("m4");
  // Both names fall in bucket 97 and were entered one right after the other, so no id_ name can
  // stand between them.
  EXPECT_EQ(m4->next_in_chain, a);
}

// ---- data records ----

TEST(StdrDump, EachInstalledKindShowsItsTagAndClass) {
  ty_types_init();
  type_rec* int_t = ty_build_basic(TYSIGNEDINT);
  struct Case {
    STDR_TAG tag;
    STORAGE_CLASS sc;
    int32_t is_ref;
    const char* text;
  };
  const Case cases[] = {
      {GDECL, NO_SC, 0,
       "\tGDECL\n\t\ttype = signed int\n\t\tstorage class = <no storage class>\n"
       "\t\treference parameter = FALSE\n\t\terror = FALSE\n"},
      {FDECL, NO_SC, 0,
       "\tFDECL\n\t\ttype = signed int\n\t\tstorage class = <no storage class>\n"
       "\t\treference parameter = FALSE\n\t\terror = FALSE\n"},
      {LDECL, AUTO_SC, 0,
       "\tLDECL\n\t\ttype = signed int\n\t\tstorage class = auto\n"
       "\t\treference parameter = FALSE\n\t\terror = FALSE\n"},
      {PDECL, AUTO_SC, 1,
       "\tPDECL\n\t\ttype = signed int\n\t\tstorage class = auto\n"
       "\t\treference parameter = TRUE\n\t\terror = FALSE\n"},
  };
  for (const Case& c : cases) {
    // The offset of 4 appears in none of the expected texts: the dump leaves it out.
    stdr* r = make_record(c.tag, int_t, c.sc, 4, c.is_ref);
    EXPECT_EQ(capture([r] { stdr_dump(r); }), c.text) << c.tag;
  }
}

TEST(StdrDump, OtherKindsAndNull) {
  ty_types_init();
  // A constant shows its value in place of the storage class, reference and error lines. Tags and
  // type names show nothing beyond their type.
  stdr* e = make_record(ECONST, ty_build_basic(TYSIGNEDINT), NO_SC, 0, 0);
  e->value = -3;
  EXPECT_EQ(capture([e] { stdr_dump(e); }), "\tECONST\n\t\ttype = signed int\n\t\tvalue = -3\n");
  stdr* t = make_record(TAG, ty_build_basic(TYVOID), NO_SC, 0, 0);
  EXPECT_EQ(capture([t] { stdr_dump(t); }), "\tTAG\n\t\ttype = void\n");
  t->tag = TYPENAME;
  EXPECT_EQ(capture([t] { stdr_dump(t); }), "\tTYPENAME\n\t\ttype = void\n");
  EXPECT_EQ(capture([] { stdr_dump(nullptr); }), "<null>\n");
  // Any nonzero value counts as true, including negative ones. No newline is added, so the three
  // words run together.
  EXPECT_EQ(capture([] {
              print_boolean(7);
              print_boolean(0);
              print_boolean(-1);
            }),
            "TRUEFALSETRUE");
}

TEST(StdrDump, IllegalTagIsABug) {
  ty_types_init();
  stdr* r = make_record(GDECL, ty_build_basic(TYSIGNEDINT), NO_SC, 0, 0);
  // The record is built with a legal tag and then changed, so the tag is the one thing wrong with
  // it.
  r->tag = static_cast<STDR_TAG>(7);
  EXPECT_EXIT(stdr_dump(r), testing::ExitedWithCode(1), bug_re("illegal tag in \"stdr_dump\""));
}

TEST(Plist, AllocatesDistinctNodes) {
  plist* a = plist_alloc();
  plist* b = plist_alloc();
  ASSERT_NE(a, nullptr);
  // Both nodes are still allocated here. After a free, the same address could rightly be handed
  // out again.
  EXPECT_NE(a, b);
  plist_free(a);
  plist_free(b);
}

// ---- sizes ----

// Sizes and alignments as gcc -m32 lays out its variables and the members
// of its structures: a long double is 12 bytes, aligned to 16 as a
// variable and to 4 as a member, as are a double and a long long (8 bytes,
// aligned to 8 as a variable).
TEST(Sizes, BasicTags) {
  struct Case {
    TYPETAG tag;
    uint32_t size, align, member_align;
  };
  const Case cases[] = {
      {TYVOID, 1, 1, 1},          {TYSIGNEDCHAR, 1, 1, 1},        {TYUNSIGNEDCHAR, 1, 1, 1},
      {TYBOOL, 1, 1, 1},          {TYSIGNEDSHORTINT, 2, 2, 2},    {TYUNSIGNEDSHORTINT, 2, 2, 2},
      {TYSIGNEDINT, 4, 4, 4},     {TYUNSIGNEDINT, 4, 4, 4},       {TYSIGNEDLONGINT, 4, 4, 4},
      {TYUNSIGNEDLONGINT, 4, 4, 4}, {TYFLOAT, 4, 4, 4},           {TYENUM, 4, 4, 4},
      {TYPTR, 4, 4, 4},           {TYDOUBLE, 8, 8, 4},            {TYSIGNEDLONGLONGINT, 8, 8, 4},
      {TYUNSIGNEDLONGLONGINT, 8, 8, 4}, {TYLONGDOUBLE, 12, 16, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get_size_basic(c.tag), c.size) << c.tag;
    EXPECT_EQ(ty_basic_align(c.tag), c.align) << c.tag;
    EXPECT_EQ(ty_member_align(c.tag), c.member_align) << c.tag;
  }
}

TEST(Sizes, ObjectTypes) {
  ty_types_init();
  type_rec* int_t = ty_build_basic(TYSIGNEDINT);
  type_rec* dbl = ty_build_basic(TYDOUBLE);
  EXPECT_EQ(ty_sizeof(int_t), 4u);
  EXPECT_EQ(ty_sizeof(ty_build_basic(TYSIGNEDCHAR)), 1u);
  EXPECT_EQ(ty_sizeof(ty_build_ptr(dbl, NO_QUAL)), 4u);
  // The element size times the dimension: 8 * 5 = 40. A pointer to the same double takes 4,
  // whatever it points to.
  EXPECT_EQ(ty_sizeof(ty_build_array(dbl, DIMENSION_PRESENT, 5)), 40u);
  // int a[3][4]: an array of 3 arrays of 4 ints.
  type_rec* row = ty_build_array(int_t, DIMENSION_PRESENT, 4);
  // The size is worked out from the inside: a row is 4 * 4 = 16 bytes and three rows are 48.
  EXPECT_EQ(ty_sizeof(ty_build_array(row, DIMENSION_PRESENT, 3)), 48u);
}

TEST(Sizes, IncompleteArrayIsReportedAndZero) {
  ty_types_init();
  type_rec* str = ty_build_array(ty_build_basic(TYSIGNEDCHAR), NO_DIMENSION, 0);
  // Starts at a value the call cannot be expected to return, so the 0 below is known to come from
  // ty_sizeof.
  uint32_t size = 99;
  std::string err = capture([&] { size = ty_sizeof(str); });
  EXPECT_EQ(size, 0u);
  // Searched for and not compared whole, so that a prefix such as a line number does not matter.
  // Unlike the cases in the next test, this is an error in the source, and the run goes on.
  EXPECT_NE(err.find("ERROR -- no defined size for incomplete array type\n"), std::string::npos) << err;
}

TEST(Sizes, NonDataTagsAreBugs) {
  ty_types_init();
  EXPECT_EXIT(get_size_basic(TYFUNC), testing::ExitedWithCode(1), bug_re("get_size_basic: TYFUNC is not a data type"));
  EXPECT_EXIT(get_size_basic(TYERROR), testing::ExitedWithCode(1),
              bug_re("get_size_basic: TYERROR is not a data type"));
  // Functions and the error type have messages of their own. Other tags without a basic size share
  // this one, which prints the tag as a number.
  EXPECT_EXIT(get_size_basic(TYARRAY), testing::ExitedWithCode(1),
              bug_re("get_size_basic: nonbasic or unknown type: 15"));
  type_rec* fn = ty_build_func(ty_build_basic(TYSIGNEDINT), PROTOTYPE, nullptr);
  EXPECT_EXIT(ty_sizeof(fn), testing::ExitedWithCode(1), bug_re("ty_size_of: unsupported typetag"));
  // The error type has no size either, so code that computes sizes has to deal with it before
  // calling ty_sizeof.
  EXPECT_EXIT(ty_sizeof(ty_build_basic(TYERROR)), testing::ExitedWithCode(1),
              bug_re("ty_size_of: unsupported typetag"));
}
