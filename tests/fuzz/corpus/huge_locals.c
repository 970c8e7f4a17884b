/* Two locals of 2147483647 bytes each add up to 4294967294 bytes. */
int main() { char a[2147483647]; char b[2147483647]; return 0; }
