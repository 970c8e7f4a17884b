-- Answered by the shell built here and by the system's sqlite3 of the
-- same version: the outputs must be the same, byte for byte.  (A long sum
-- of inexact terms is rounded: i386's x87 keeps more precision between the
-- operations than the x86-64 build of the system's shell.)
.headers on
.mode list
CREATE TABLE dept(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE emp(id INTEGER PRIMARY KEY, name TEXT, dept INTEGER REFERENCES dept(id), salary REAL, hired TEXT);
INSERT INTO dept(name) VALUES ('research'), ('sales'), ('support');
INSERT INTO emp(name, dept, salary, hired) VALUES
  ('ada', 1, 5200.5, '2019-03-01'), ('bob', 2, 3100, '2020-07-15'), ('cy', 2, 2900.25, '2021-01-10'),
  ('dee', 3, 2500, '2018-11-30'), ('eve', 1, 6100.75, '2017-05-05'), ('fay', NULL, 1000, '2022-02-02');
SELECT d.name, count(e.id), sum(e.salary), round(avg(e.salary), 3), min(e.hired), max(e.name)
  FROM dept d LEFT JOIN emp e ON e.dept = d.id GROUP BY d.id ORDER BY d.name;
SELECT name, salary, rank() OVER (ORDER BY salary DESC) AS r,
       sum(salary) OVER (PARTITION BY dept ORDER BY salary) AS running FROM emp ORDER BY name;
SELECT name, CASE WHEN salary > 3000 THEN 'high' ELSE 'low' END, upper(substr(name, 1, 1)) || substr(name, 2),
       length(name), instr(name, 'e'), replace(hired, '-', '/'), date(hired, '+1 month'),
       julianday(hired) - julianday('2017-01-01') FROM emp ORDER BY id;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  SELECT count(*), sum(i), sum(i * i), avg(i), round(total(1.0 / i), 9), max(i % 97) FROM n;
CREATE TABLE big(k INTEGER, v TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
  INSERT INTO big SELECT (i * 7919) % 20011, printf('v%05d', i) FROM n;
CREATE INDEX big_k ON big(k);
SELECT count(*), min(k), max(k), sum(k) FROM big WHERE k BETWEEN 100 AND 15000;
SELECT k, v FROM big WHERE k IN (1, 2, 3, 5, 8, 13, 21) ORDER BY k;
SELECT group_concat(name, '+') FROM (SELECT name FROM emp ORDER BY salary);
SELECT json_object('name', name, 'salary', salary) FROM emp WHERE dept = 1 ORDER BY id;
SELECT json_extract('{"a":[1,2,{"b":3.5}]}', '$.a[2].b'), json_array_length('[1,2,3]');
SELECT printf('%5.2f|%-6s|%08d|%e|%x', 3.14159, 'ab', 42, 12345.678, 255);
SELECT 1e308 * 10, -1e308 * 10, 9223372036854775807 + 0, 5 / 2, 5 / 2.0, 7 % 3, -7 % 3, 1 << 40, ~0;
SELECT typeof(1), typeof(1.5), typeof('x'), typeof(NULL), typeof(x'00'), cast('12abc' AS INTEGER), cast(3.99 AS INTEGER);
SELECT 0.1 + 0.2, 1.0 / 3, 2.5e-10, 123456789.123456789, round(2.675, 2), abs(-4.25);
BEGIN; UPDATE emp SET salary = salary * 1.1 WHERE dept = 2; ROLLBACK;
BEGIN; DELETE FROM emp WHERE dept IS NULL; COMMIT;
SELECT count(*), sum(salary) FROM emp;
SELECT name FROM emp WHERE name LIKE '%e%' OR name GLOB 'b*' ORDER BY name DESC;
SELECT * FROM emp WHERE dept = (SELECT id FROM dept WHERE name = 'sales') ORDER BY salary;
SELECT dept, count(*) FROM emp GROUP BY dept HAVING count(*) > 1 ORDER BY dept;
SELECT nosuchcolumn FROM emp;
PRAGMA integrity_check;
