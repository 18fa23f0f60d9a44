# SPDX-License-Identifier: MIT
import evaluator

for text in ("2 * ( 3 + 4 )", "5€ + 6 / ( 3 - 3 )", "5€ + 2 × 3"):
    try:
        print(f"{text} = {evaluator.evaluate(text)}")
    except evaluator.EvaluationError as error:  # a caret under the token that the error is about
        print(f"{text}\n{' ' * error.offset}^ {error}")
