-- Integers, floats, strings and tables, each checked against a value
-- worked out by hand; the last line printed is "ok".
assert(7 // 2 == 3 and -7 // 2 == -4 and 7 % -3 == -2 and 2^10 == 1024.0)
assert(math.maxinteger + 1 == math.mininteger)            -- integers wrap
assert(0x7fffffff * 2 == 4294967294)                      -- 64-bit integers
assert(1 / 0 == math.huge and -1 / 0 == -math.huge and (0/0) ~= (0/0))
assert(string.format("%.3f %5d|%-4s|%x", 3.14159, 42, "ab", 255) == "3.142    42|ab  |ff")
assert(string.format("%g %g %.14g", 1e20, 0.1, 2/3) == "1e+20 0.1 0.66666666666667")
assert(tostring(10 / 2) == "5.0" and tostring(3) == "3" and math.type(2^53) == "float")
assert(tonumber("0x10") == 16 and tonumber("  12  ") == 12 and tonumber("1e2") == 100.0)
assert(("hello world"):gsub("o", "0") == "hell0 w0rld")
assert(("key = value"):match("^(%w+)%s*=%s*(%w+)$") == "key")
local words = {}
for w in ("the quick brown fox"):gmatch("%a+") do words[#words + 1] = w:upper() end
assert(table.concat(words, ",") == "THE,QUICK,BROWN,FOX")
local t = {5, 3, 9, 1, 7, 2}
table.sort(t)
assert(table.concat(t, " ") == "1 2 3 5 7 9")
table.sort(t, function(a, b) return a > b end)
assert(t[1] == 9 and t[6] == 1 and #t == 6)
local counts = {}
for _, c in ipairs({"a", "b", "a", "c", "a"}) do counts[c] = (counts[c] or 0) + 1 end
assert(counts.a == 3 and counts.b == 1 and counts.c == 1)
assert(string.rep("ab", 3, "-") == "ab-ab-ab" and ("abc"):byte(2) == 98 and string.char(72, 105) == "Hi")
assert(utf8.char(9786) == "\u{263A}" and utf8.len("a\u{263A}b") == 3)
assert(string.pack("<i4", 258) == "\2\1\0\0" and string.unpack("<i2", "\255\255") == -1)
assert(math.floor(-3.5) == -4 and math.ceil(3.2) == 4 and math.abs(-2) == 2 and math.fmod(7, 3) == 1)
assert(math.tointeger(3.0) == 3 and math.ult(1, -1) and 3 | 5 == 7 and 6 & 3 == 2 and 1 << 62 == 4611686018427387904)
print("ok")
