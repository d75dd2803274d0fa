// The entry of the layer checks: each links one game library whole with
// only the libraries below it, so a call upward is an undefined reference.
int main(void)
{
    return 0;
}
