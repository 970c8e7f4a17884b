-- Closures, coroutines, metatables, errors and the garbage collector.
local function counter()
  local n = 0
  return function() n = n + 1; return n end
end
local c1, c2 = counter(), counter()
c1(); c1()
assert(c1() == 3 and c2() == 1)

local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
assert(fib(20) == 6765)

local gen = coroutine.wrap(function()
  for i = 1, 3 do coroutine.yield(i * i) end
  return "done"
end)
assert(gen() == 1 and gen() == 4 and gen() == 9 and gen() == "done")

local V = {}
V.__index = V
V.__add = function(a, b) return setmetatable({x = a.x + b.x, y = a.y + b.y}, V) end
V.__tostring = function(v) return "(" .. v.x .. "," .. v.y .. ")" end
local v = setmetatable({x = 1, y = 2}, V) + setmetatable({x = 10, y = 20}, V)
assert(tostring(v) == "(11,22)")

local ok, err = pcall(function() error({code = 42}) end)
assert(not ok and err.code == 42)
ok, err = pcall(function() local x = nil; return x.field end)
assert(not ok and err:find("attempt to index") ~= nil)
assert(select("#", 1, nil, 3) == 3 and select(2, "a", "b", "c") == "b")

local function sum(...)
  local s = 0
  for _, x in ipairs({...}) do s = s + x end
  return s
end
assert(sum(1, 2, 3, 4) == 10)

-- Many tables made and dropped: the collector runs through them.
local keep = {}
for i = 1, 200000 do
  local t = {i, tostring(i)}
  if i % 1000 == 0 then keep[#keep + 1] = t end
end
collectgarbage()
assert(#keep == 200 and keep[200][2] == "200000")

local s = {}
for i = 1, 1000 do s[#s + 1] = string.format("%d:%d", i, i * i % 97) end
local joined = table.concat(s, ";")
assert(#joined == 6736 and joined:sub(1, 12) == "1:1;2:4;3:9;")
print("ok")
