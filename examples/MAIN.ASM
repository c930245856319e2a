* MAIN.ASM - sums a table of words with the routine SUM of SUM.ASM.
*
* A relocatable module: basten asks where to load it. The demo puts it at
* 25000, the start of the simulator's RAM, and SUM.OBJ right after it.
* At the end D0 holds the sum (150 = $96) and RESULT holds it too.

COUNT   EQU     5               ; words in the table

        RELATIVE
        EXTERN  SUM             ; in SUM.ASM
        GLOBAL  START

START   LEA     $40000,A7       ; stack at the top of the STACK block
        LEA     TABLE,A0        ; PC-relative: works wherever the module lands
        MOVE.W  #COUNT,D1
        JSR     SUM             ; D0 := sum of D1 words at A0
        LEA     RESULT,A1
        MOVE.L  D0,(A1)
        STOP    #$2700          ; done: wait with every interrupt masked

TABLE   DC.W    10,20,30,40,50
RESULT  DS.L    1
        END
