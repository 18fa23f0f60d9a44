# SPDX-License-Identifier: MIT
import ctypes


class Ending(ctypes.Structure):
    _fields_ = [("value", ctypes.c_int32), ("kind", ctypes.c_int),
                ("offset", ctypes.c_size_t), ("words_length", ctypes.c_size_t)]


evaluator = ctypes.CDLL("libevaluator.so.1")
evaluator.evaluator_evaluate.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Ending),
                                         ctypes.c_char_p, ctypes.c_size_t]
for text in (b"2 * ( 3 + 4 )", b"6 / ( 3 - 3 ) + 1"):
    ending, words = Ending(), ctypes.create_string_buffer(64)
    if evaluator.evaluator_evaluate(text, len(text), ctypes.byref(ending), words, len(words)) == 0:
        print(f"{text.decode(errors='backslashreplace')} = {ending.value}")
    else:  # a caret under the token that the error is about
        print(f"{text.decode(errors='backslashreplace')}\n{' ' * ending.offset}^ "
              f"{words.value.decode(errors='backslashreplace')}")
