// The program of each vantor_*_alone link check (cmake/ZorveniaEngine.cmake):
// it does nothing; that it links at all is the check.
int main() {
  return 0;
}
