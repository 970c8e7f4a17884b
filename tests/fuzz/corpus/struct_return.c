/* Defines a struct inside the return type of a function that calls itself. */
struct s { int a; } f() { return f(); }
