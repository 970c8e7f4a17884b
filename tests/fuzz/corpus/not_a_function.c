/* Gives bodies to plain int names, then adds a body with no declarator. */
int x { }
int y { return 1; }
{ }
