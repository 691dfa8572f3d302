// Entry of the layer link checks: every object of one layer library linked
// with the layers below it only, so a call into a higher layer fails the link.
int main() { return 0; }
