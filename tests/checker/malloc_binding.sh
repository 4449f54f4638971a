#!/bin/sh
# kvrn_check must leave malloc to the C library, so zstd (linked into the checker) keeps the
# system allocator while operator new goes to mimalloc. Usage: malloc_binding.sh KVRN_CHECK FILE
bindings=$(LD_BIND_NOW=1 LD_DEBUG=bindings "$1" "$2" 2>&1 >/dev/null)
echo "$bindings" | grep -q "kvrn_check .* to [^ ]*libc.so.6 .*normal symbol \`malloc'" || {
  echo "the checker's malloc, zstd's among it, is not the C library's"; exit 1; }
echo "$bindings" | grep -q "kvrn_check .* to [^ ]*libmimalloc.so.2 .*normal symbol \`mi_malloc_aligned'" || {
  echo "operator new does not reach mimalloc"; exit 1; }
if echo "$bindings" | grep -q "to [^ ]*libmimalloc.so.2 .*normal symbol \`malloc'"; then
  echo "mimalloc replaced malloc"; exit 1
fi
exit 0
